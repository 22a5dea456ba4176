// Runs the program in a pseudo-terminal of the test's own, as a job of a tiny
// shell: its own process group in the foreground of a terminal that is its
// controlling terminal, so Ctrl-C, Ctrl-Z and hang-ups behave as they do for
// a person at a terminal. Like a shell with a line editor, the tiny shell
// keeps the terminal in its editor's settings while it has it, takes it back
// when the job stops, and gives it back in its normal settings on fg.
#ifndef CONTATTI_TEST_TERMINALE_H
#define CONTATTI_TEST_TERMINALE_H

#include <optional>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

#include "dialogo.h"
#include "esecuzione.h"
#include "schermata.h"

// How the job starts. The tests write it as a chain, each link naming what
// it changes from a plain start: Opzioni().ignorando(SIGHUP).su_un_tubo().
// The runner reads the fields.
struct Opzioni {
    bool uscita_su_tubo = false;      // standard output to a pipe, not the terminal
    std::optional<std::string> input; // when set, standard input is a file holding it
    std::vector<int> ignorati;        // signals it starts with ignored (nohup, say)
    std::vector<int> bloccati;        // signals it starts with blocked
    bool in_sfondo = false;           // the job starts in the background, as with &
    bool senza_controllo_dei_lavori =
        false;                   // the shell leaves the terminal alone at a stop, as a script does
    bool nuova_sessione = false; // as under setsid: the terminal is not its controlling one
    std::vector<std::string> davanti;   // a command the program runs under (strace, say)
    std::string programma;              // another build of the program, when set
    std::vector<std::string> argomenti; // given to it after its name
    std::vector<std::string>
        ambiente; // NAME=value, added to the program's environment; NAME, removed
    // The terminal: flags set here it keeps as they are, whatever is asked
    // (as some drivers do; TIOCSLCKTRMIOS, which needs root: see non_avviabile()).
    std::optional<struct termios> fissate;
    bool tostop = false;       // stty tostop: output from the background stops the job
    tcflag_t iflag_spenti = 0; // the person's own settings: these flags off from the start
    tcflag_t lflag_spenti = 0; // (their own stty -iexten, say)
    int primo_descrittore = 0; // the lowest descriptor free for it, when set (a parent that leaked)
    bool dev_tty_nullo = false; // /dev/tty is /dev/null, as in some sandboxes (see non_avviabile())

    Opzioni su_un_tubo() const
    {
        return con([](Opzioni& o) { o.uscita_su_tubo = true; });
    }
    Opzioni con_input(const std::string& testo) const
    {
        return con([&](Opzioni& o) { o.input = testo; });
    }
    Opzioni ignorando(int segnale) const
    {
        return con([&](Opzioni& o) { o.ignorati.push_back(segnale); });
    }
    Opzioni bloccando(int segnale) const
    {
        return con([&](Opzioni& o) { o.bloccati.push_back(segnale); });
    }
    Opzioni dallo_sfondo() const
    {
        return con([](Opzioni& o) { o.in_sfondo = true; });
    }
    Opzioni come_in_uno_script() const
    {
        return con([](Opzioni& o) { o.senza_controllo_dei_lavori = true; });
    }
    Opzioni in_sessione_propria() const
    {
        return con([](Opzioni& o) { o.nuova_sessione = true; });
    }
    Opzioni sotto(const std::vector<std::string>& comando) const
    {
        return con([&](Opzioni& o) { o.davanti = comando; });
    }
    Opzioni col_programma(const std::string& percorso) const
    {
        return con([&](Opzioni& o) { o.programma = percorso; });
    }
    Opzioni con_argomenti(const std::vector<std::string>& parole) const
    {
        return con([&](Opzioni& o) { o.argomenti = parole; });
    }
    Opzioni con_ambiente(const std::string& variabile) const
    {
        return con([&](Opzioni& o) { o.ambiente.push_back(variabile); });
    }
    Opzioni fissando(tcflag_t iflag, tcflag_t lflag) const
    {
        return con([&](Opzioni& o) {
            o.fissate = termios{};
            o.fissate->c_iflag = iflag;
            o.fissate->c_lflag = lflag;
        });
    }
    Opzioni con_tostop() const
    {
        return con([](Opzioni& o) { o.tostop = true; });
    }
    Opzioni senza_di_suo(tcflag_t iflag, tcflag_t lflag) const
    {
        return con([&](Opzioni& o) {
            o.iflag_spenti = iflag;
            o.lflag_spenti = lflag;
        });
    }
    Opzioni dal_descrittore(int primo) const
    {
        return con([&](Opzioni& o) { o.primo_descrittore = primo; });
    }
    Opzioni con_dev_tty_nullo() const
    {
        return con([](Opzioni& o) { o.dev_tty_nullo = true; });
    }
    // At a terminal that answers as macOS's does: poll() cannot wait on it,
    // and its speeds are held apart from its flags (a library of the tests'
    // own, preloaded into the dynamically linked build).
    Opzioni come_su_macos() const;

  private:
    template <typename Cambia> Opzioni con(const Cambia& cambia) const
    {
        Opzioni o = *this;
        cambia(o);
        return o;
    }
};

// Why a job started so cannot run here, or empty if it can: locking a
// terminal's flags and putting /dev/null in place of /dev/tty need root;
// the library that answers as macOS is this machine's, preloaded into this
// machine's build, so it reaches no program under an emulator.
std::string non_avviabile(const Opzioni& o);

// What the terminal must show: the program's text, with the terminal's line
// ends, up to where it waits; each typed line echoed once (by the terminal,
// not the program); and what else comes between, a clear or a pause prompt.
class Previsto {
  public:
    explicit Previsto(std::string inizio = "") : atteso_(std::move(inizio)) {}

    // The program's text up to where it waits at `punto`, or up to `fine`.
    void programma_fino_a(const Punto& punto) { programma_fino_a(testo_fino_a(punto).size()); }
    void programma_fino_a(std::size_t fine);

    void eco(const std::string& digitato) { atteso_ += crlf(digitato); }
    void aggiungi(const std::string& testo) { atteso_ += testo; }
    // The screen cleared: what follows starts at its top.
    void pulito() { atteso_.clear(); }
    const std::string& atteso() const { return atteso_; }

  private:
    std::string atteso_;
    std::size_t fatto_ = 0;
};

// The settings of the shell's line editor: one key at a time, no echo.
struct termios da_editor(struct termios normali);

// The settings after `stty erase ^H -ixon`, typed at the shell; and after
// `stty -echo`.
struct termios dopo_stty(struct termios normali);
struct termios senza_eco(struct termios normali);

class Terminale : private Avviato {
  public:
    explicit Terminale(const Opzioni& opzioni = {});
    ~Terminale();
    Terminale(const Terminale&) = delete;
    Terminale& operator=(const Terminale&) = delete;

    // Types into the terminal, as keys pressed.
    void digita(const std::string& tasti);

    // Waits until the terminal shows exactly `atteso` and the program sleeps
    // reading its standard input (a prompt) or the terminal itself (the pause).
    // Fails at once when it sleeps reading either, or has ended, with another
    // screen, since nothing more can come then; the message shows where the
    // screens differ.
    enum class Lettura { input, pausa };
    void aspetta(const std::string& atteso, Lettura dove);

    // The same, looked at once: true if it is so now.
    bool adesso(const std::string& atteso, Lettura dove);

    // Waits until the program has taken all that was typed and sleeps: at
    // the pause, with part of a key typed, waiting for the rest of it.
    void aspetta_il_resto();

    // Waits until the terminal shows exactly `atteso`, whatever the program
    // is doing; what a program wrote reaches the terminal a moment later.
    // Fails at once when the program has ended, or sleeps reading, with
    // another screen.
    void aspetta_ricevuto(const std::string& atteso);

    // Waits until the terminal's screen, drawn from all it has been sent,
    // is `attesa`: for programs that draw the screen their own way, as
    // wine's console does.
    void aspetta_schermata(const Schermata& attesa);

    // Waits for the program to stop or end, and returns its wait status.
    int aspetta_evento();

    // The same, if it stops or ends within `attesa_ms`.
    std::optional<int> evento(int attesa_ms);

    // The terminal's settings as the shell found them at the last stop or end.
    const struct termios& all_evento() const { return all_evento_; }

    // Each command to the tiny shell returns once the shell has carried it
    // out. The shell continues the stopped job: in the foreground (fg), after
    // putting the terminal's normal settings back, or in the background (bg).
    void in_primo_piano() { alla_shell('f'); }
    void in_sfondo() { alla_shell('b'); }

    // While the job is stopped, the person changes the terminal's settings
    // at the shell (dopo_stty), which the shell then gives its jobs.
    void stty() { alla_shell('s'); }
    void stty_senza_eco() { alla_shell('e'); }

    // The shell gives the terminal to another of its jobs while this one
    // goes on running, in the background now.
    void altro_in_primo_piano() { alla_shell('p'); }

    // Waits until the shell has carried out every command sent it.
    void aspetta_la_shell();

    // The terminal handed back to the job and the job continued, its
    // settings left as they are, as a parent that is no shell does.
    void ridai_il_terminale() { alla_shell('r'); }

    // Settings made from elsewhere (stty -F from another terminal), the
    // shell not involved.
    void imposta(const struct termios& impostazioni);

    // The lock on the terminal's flags lifted (see Opzioni::fissando).
    void sblocca();

    // The terminal goes away, as when its window is closed.
    void riaggancia();

    // Each process of the job sleeps, one of them reading the terminal,
    // none with a signal to take: nothing more comes but what is typed.
    bool dorme_leggendo();

    // The same, or the job has ended, or it is stopped with nothing asked
    // of the shell that would continue it.
    bool niente_piu();

    // The terminal's current settings, and its normal ones, as it was made.
    struct termios impostazioni() const;
    const struct termios& normali() const { return normali_; }

    const std::string& ricevuto(); // everything the terminal has been sent
    const std::string& tubo();     // standard output, when on a pipe
    const std::string& errori();   // standard error
    pid_t pid() const { return pid_; }
    // The process that runs the program: the job's first, or, under a
    // command given with sotto(), the one of the job that it started; there
    // it throws when none is.
    pid_t del_programma();
    pid_t sessione() const { return sessione_; }

  private:
    void alla_shell(char comando);
    bool fermato_per_sempre(const std::vector<std::string>& del_gruppo);
    bool shell_pronta(); // every command sent carried out

    int master_ = -1;
    int slave_ = -1;
    int eventi_ = -1;
    int comandi_ = -1;
    int fatti_ = -1;   // the shell's word for each command carried out
    int inviati_ = 0;  // commands sent to the shell
    int eseguiti_ = 0; // and carried out
    struct termios all_evento_ = {};
    struct termios normali_ = {};
    int out_ = -1;
    int err_ = -1;
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    pid_t sessione_ = -1; // the job's
    std::string nome_slave_;
    std::vector<std::string> comando_; // how the program itself is started
    bool sotto_un_comando_ = false;    // under a command given with sotto()
    std::string della_pausa_;          // the file the pause reads, as /proc names it
    bool finito_ = false;
    std::string ricevuto_;
    std::string tubo_;
    std::string errori_;
};

// The program's CPU time so far, in clock ticks; and that of every process
// of a session.
long tempo_cpu(pid_t pid);
long tempo_cpu_della_sessione(pid_t sessione);

// A name of 19 letters typed at the array's first name, ended by `a_capo`:
// each of `schermi` then shows it echoed and the surname's prompt, since it
// is taken whole only when nothing of a key before it was left behind.
void digita_nome19(Terminale& t, const std::vector<Previsto*>& schermi,
                   const std::string& a_capo = "\n");

// Settings compared field by field.
bool stesse_impostazioni(const struct termios& a, const struct termios& b);

#endif
