// Runs the built program as a person would, over pipes, and tells where it
// is waiting: blocked reading its input, or ended.
#ifndef CONTATTI_TEST_ESECUZIONE_H
#define CONTATTI_TEST_ESECUZIONE_H

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Appends what can be read from the non-blocking fd now; at its end (or on
// a hung-up terminal) closes it and sets it to -1.
void svuota(int& fd, std::string& dove);

// The words as exec wants them: pointers into `parole`, then a null.
std::vector<char*> per_exec(const std::vector<std::string>& parole);

// A program's full path, looked up in PATH; empty if it is not there.
std::string percorso_di(const std::string& programma);

// What a test program runs, defined by each (bersaglio.cpp): the program
// built and, for the Windows build, wine and the prefix made for it
// (else empty).
struct Bersaglio {
    const char* programma;
    const char* wine;
    const char* wineprefix;
    // the program linked dynamically, and the library that answers as
    // macOS's terminals do, to preload into it (else empty)
    const char* dinamico;
    const char* come_macos;
};
extern const Bersaglio bersaglio;

// The tool the program runs under, as words: the one CONTATTI_TEST_STRUMENTO
// names (valgrind, say); else, where CONTATTI_TEST_PROGRAMMA is a cross
// build's program, the emulator that build's cache names
// (CMAKE_CROSSCOMPILING_EMULATOR, beside the program or a folder up); else
// none.
const std::vector<std::string>& strumento();

// The command that runs the program (the one built, unless `programma` or
// CONTATTI_TEST_PROGRAMMA names another): under wine for the Windows build,
// else under strumento(), if any.
std::vector<std::string> comando(const std::string& programma = "");

// The program runs under an emulator of another machine (qemu-aarch64 or
// qemu-arm, say), not on this one.
bool sotto_emulatore();

// The fields of a /proc stat file after the command name, which may hold
// spaces and ')': the state first, then ppid, pgrp, session, ...
std::vector<std::string> campi_stat(const std::string& percorso);

// Each process of a session, as "/proc/N".
std::vector<std::string> processi_della_sessione(pid_t sessione);

// How long any one expectation may take before the test gives up.
std::chrono::milliseconds scadenza();

// What a person takes for no wait at all: a twentieth of that, so a second
// unless a slow tool has asked for more.
std::chrono::milliseconds un_attimo();

// A folder of the test's own in /tmp, removed with all it holds at the end;
// its path is empty if it could not be made.
class Cartella {
  public:
    Cartella();
    ~Cartella();
    Cartella(const Cartella&) = delete;
    Cartella& operator=(const Cartella&) = delete;
    const std::string& percorso() const { return percorso_; }

  private:
    std::string percorso_;
};

// Each process of a process group, as "/proc/N".
std::vector<std::string> processi_del_gruppo(pid_t gruppo);

// Those of `processi` still alive: a zombie is gone for good, whether or
// not anyone reaps it (an orphan's waits on init, which may take its time).
std::vector<std::string> vivi(const std::vector<std::string>& processi);

// What some processes are doing, looked at once: whether one of them is
// asleep in read() on one of `file` (as /proc names them: "pipe:[123]",
// "/dev/tty"), waiting for input, not just slow; and whether all of them
// are asleep with no signal pending, so that nothing more can come from
// them until they are given input.
struct Sonno {
    bool legge = false;
    bool tutti = true;
};
Sonno sonno(const std::vector<std::string>& processi, const std::vector<std::string>& file);

// The signals a process blocks, bit N-1 for signal N; none where it runs
// under a tool (an emulator, valgrind), whose mask is not the program's.
std::optional<unsigned long long> segnali_bloccati(pid_t pid);

// True when some process of the session is asleep in read() on `file`. The
// whole session, since under wine the reader may be another process or thread.
bool qualcuno_legge(pid_t sessione, const std::string& file);

// One look of a wait: whether what is awaited is there; if not, whether
// the program sits still (asleep reading, or ended), and what it has shown.
struct Sguardo {
    bool fatto = false;
    bool fermo = false;
    std::string visto = "";
};

// The one way the tests wait: looks with `guarda` until what is awaited is
// there, each look waiting a little of its own (a poll of what the program
// writes, say). A wait that can no longer end well fails at once: the
// program has sat still with the same output for a moment (enough for a
// stir that looks like sleep, under wine a process just started; far less
// than any deadline), so nothing more can come. So does one that outlasts
// the deadline. Either way it throws what `perche` says, told whether it
// was the stillness.
void aspetta_che(const std::function<Sguardo()>& guarda,
                 const std::function<std::string(bool fermo)>& perche);

// What each process of a session is doing, for a failure's message, in
// words: its name, its state and the system call it waits in.
std::string come_sta(pid_t sessione);

// Puts the harness's way of printing its failures in place of gtest's
// (tests/stampa.cpp); done before main in every program that links it.
void stampa_del_banco();

// In a child that could not exec `programma`: says why on standard error,
// then ends with status 127, as a shell does.
[[noreturn]] void non_avviato(const char* programma);

// What both ways of running the program share: a process started, and the
// ends of the pipes (and of the terminal) it writes to, read without
// blocking, each into a text of its own.
class Avviato {
  public:
    Avviato(const Avviato&) = delete;
    Avviato& operator=(const Avviato&) = delete;

  protected:
    Avviato(); // ignores SIGPIPE: a program that has gone must not end the test
    ~Avviato() = default;

    // A pipe, both ends closed on exec: [0] to read, [1] to write.
    static void tubo_nuovo(int fd[2]);
    static void senza_blocco(int fd);
    // Runs `figlio` in a process of its own, which ends if it returns;
    // returns that process's pid.
    static pid_t avvia(const std::function<void()>& figlio);
    // From now on `fd`, made non-blocking, is read into `dove`.
    void leggi_in(int& fd, std::string& dove);
    // Waits up to `attesa_ms` for any of them to have something, then takes
    // all they have; each at its end is closed, and set to -1.
    void raccogli(int attesa_ms);

  private:
    std::vector<std::pair<int*, std::string*>> letti_;
};

class Esecuzione : private Avviato {
  public:
    // Starts the program (or `programma`, another build of it) in a
    // session of its own, so it has no controlling terminal and its pause
    // never waits.
    explicit Esecuzione(const std::vector<std::string>& argomenti = {},
                        const std::vector<std::string>& ambiente = {},
                        const std::string& programma = "");
    ~Esecuzione();
    Esecuzione(const Esecuzione&) = delete;
    Esecuzione& operator=(const Esecuzione&) = delete;

    // Types text; all of it, unless the program ends first.
    void scrivi(const std::string& testo);
    void chiudi_input();

    // Waits until the program waits for input having written what `atteso`
    // accepts (true), or has ended (false). Throws when it waits for input
    // having written something else, since nothing more can come then, or
    // when neither happens in time; the message shows where the output
    // first differs from `testo`, the text expected, when given.
    bool aspetta(const std::function<bool(const std::string&)>& atteso,
                 const std::string& testo = "");

    // Waits until the program has ended; throws when it waits for input
    // instead, or does not end in time.
    void aspetta_la_fine(const std::string& testo = "");

    const std::string& uscita() const { return uscita_; }
    const std::string& errori() const { return errori_; }
    bool finita() const { return finita_; }
    int stato() const { return stato_; } // as from waitpid
    // from its start to its end, once it has ended
    std::chrono::milliseconds durata() const { return durata_; }

  private:
    void controlla_fine();
    Sonno attende_noi();
    std::string rispetto_a(const std::string& testo) const;

    pid_t pid_ = -1;
    std::string tubo_input_; // our input pipe, as /proc names it
    int input_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string uscita_;
    std::string errori_;
    bool finita_ = false;
    int stato_ = 0;
    std::chrono::steady_clock::time_point avviata_;
    std::chrono::milliseconds durata_{0};
};

#endif
