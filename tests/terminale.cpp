#include "terminale.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "esecuzione.h"

namespace {

// In a mount namespace of the process's own, /dev/null where /dev/tty is.
bool dev_tty_nullo()
{
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("/dev/null", "/dev/tty", nullptr, MS_BIND, nullptr) == 0;
}

// What the shell tells the test: the job's wait status, and the terminal's
// settings as they were at that moment.
struct Evento {
    int stato;
    struct termios impostazioni;
};

// The job: its own process group, in the foreground unless started in the
// background, then the program.
[[noreturn]] void lavoro(const Opzioni& o, const std::vector<std::string>& parole, int slave,
                         int input, int out, int err)
{
    if (o.nuova_sessione)
        setsid();
    else
        setpgid(0, 0);
    if (!o.in_sfondo && !o.nuova_sessione)
        tcsetpgrp(slave, getpid());
    // a job starts with every signal's own action, whatever the test was
    // started with (SIGINT ignored in a script's background job, say), and
    // then the ones the test asks for
    for (int segnale = 1; segnale < NSIG; segnale++)
        std::signal(segnale, SIG_DFL);
    for (int segnale : o.ignorati)
        std::signal(segnale, SIG_IGN);
    sigset_t bloccati;
    sigemptyset(&bloccati);
    for (int segnale : o.bloccati)
        sigaddset(&bloccati, segnale);
    sigprocmask(SIG_SETMASK, &bloccati, nullptr);
    struct rlimit niente = {0, 0};
    setrlimit(RLIMIT_CORE, &niente); // SIGQUIT would leave a core file behind
    if (o.dev_tty_nullo && !dev_tty_nullo())
        _exit(126);

    dup2(input >= 0 ? input : slave, 0);
    dup2(out >= 0 ? out : slave, 1);
    dup2(err, 2);
    if (o.primo_descrittore > 0) {
        struct rlimit descrittori;
        getrlimit(RLIMIT_NOFILE, &descrittori);
        descrittori.rlim_cur = descrittori.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descrittori);
        // the shell's own descriptors among them: they would close at exec
        for (int fd = 3; fd < o.primo_descrittore; fd++)
            dup2(0, fd);
    }
    // the terminal the tests draw is an xterm's kind, whatever the test's own
    setenv("TERM", "xterm", 1);
    for (const std::string& variabile : o.ambiente)
        if (variabile.find('=') == std::string::npos)
            unsetenv(variabile.c_str());
        else
            putenv(const_cast<char*>(variabile.c_str()));
    std::vector<char*> argv = per_exec(parole);
    execv(argv[0], argv.data());
    non_avviato(argv[0]);
}

// The shell: leads the session, owns the terminal, reports the job's stops
// and its end through `eventi`, and takes 'f' (fg), 'b' (bg), 's' (stty),
// 'e' (stty -echo), 'p' (another job in the foreground) and 'r' (the
// terminal handed back as it is, and a continue) on `comandi`.
// Once it has carried out a command it says so on `fatti`, a byte each.
// After the job's end it stays, as the terminal's session leader, until it
// is killed. CONTATTI_TEST_SHELL_LENTA_MS, unset in the suite, has it wait
// that long before each command, as a busy machine may: a test that goes on
// before the command is carried out then shows it.
[[noreturn]] void shell(const Opzioni& o, int slave, int input, int out, int err, int eventi,
                        int comandi, int fatti)
{
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    std::signal(SIGHUP, SIG_IGN); // outlive a hang-up, to report the job
    std::signal(SIGTTOU, SIG_IGN);
    struct termios normali;
    tcgetattr(slave, &normali);
    struct termios editor = da_editor(normali);
    const char* lenta = std::getenv("CONTATTI_TEST_SHELL_LENTA_MS");
    const int lenta_ms = lenta != nullptr ? std::atoi(lenta) : 0;
    if (o.in_sfondo)
        tcsetattr(slave, TCSANOW, &editor); // at its prompt while the job runs

    pid_t figlio = fork();
    if (figlio == 0) {
        std::vector<std::string> parole = o.davanti;
        for (const std::string& p : comando(o.programma))
            parole.push_back(p);
        parole.insert(parole.end(), o.argomenti.begin(), o.argomenti.end());
        lavoro(o, parole, slave, input, out, err);
    }
    if (!o.nuova_sessione) // it makes its own; a group of its own would stop it
        setpgid(figlio, figlio);
    if (write(eventi, &figlio, sizeof figlio) != sizeof figlio)
        _exit(1);
    for (;;) {
        Evento e = {};
        const pid_t cambiato = waitpid(figlio, &e.stato, WUNTRACED | WNOHANG);
        if (cambiato < 0)
            _exit(1);
        if (cambiato == figlio) {
            tcgetattr(slave, &e.impostazioni);
            if (WIFSTOPPED(e.stato) && !o.senza_controllo_dei_lavori) {
                // back at its prompt
                tcsetpgrp(slave, getpgrp());
                tcsetattr(slave, TCSANOW, &editor);
            }
            if (write(eventi, &e, sizeof e) != sizeof e)
                _exit(1);
            if (!WIFSTOPPED(e.stato))
                for (;;)
                    pause();
        }
        struct pollfd p = {comandi, POLLIN, 0};
        char comando = 0;
        if (poll(&p, 1, 2) > 0 && read(comandi, &comando, 1) == 1) {
            if (lenta_ms > 0)
                usleep(static_cast<useconds_t>(lenta_ms) * 1000);
            if (comando == 'p') {
                tcsetpgrp(slave, getpgrp());
            } else if (comando == 's' || comando == 'e') {
                normali = comando == 's' ? dopo_stty(normali) : senza_eco(normali);
                editor = da_editor(normali);
                tcsetattr(slave, TCSANOW, &editor);
            } else {
                if (comando == 'f') {
                    tcsetattr(slave, TCSANOW, &normali);
                    tcsetpgrp(slave, figlio);
                }
                if (comando == 'r')
                    tcsetpgrp(slave, figlio); // the settings as they are
                kill(-figlio, SIGCONT);
            }
            if (write(fatti, &comando, 1) != 1)
                _exit(1);
        }
    }
}

} // namespace

Terminale::Terminale(const Opzioni& o)
{
    struct winsize dimensioni = {righe_del_terminale, colonne_del_terminale, 0, 0};
    char nome[256];
    if (openpty(&master_, &slave_, nome, nullptr, &dimensioni) != 0)
        throw std::runtime_error("openpty");
    nome_slave_ = nome;
    comando_ = comando(o.programma);
    comando_.insert(comando_.end(), o.argomenti.begin(), o.argomenti.end());
    sotto_un_comando_ = !o.davanti.empty();
    if (o.tostop || o.iflag_spenti != 0 || o.lflag_spenti != 0) {
        struct termios t = impostazioni();
        if (o.tostop)
            t.c_lflag |= TOSTOP;
        t.c_iflag &= ~o.iflag_spenti;
        t.c_lflag &= ~o.lflag_spenti;
        imposta(t);
    }
    if (o.fissate && ioctl(slave_, TIOCSLCKTRMIOS, &*o.fissate) != 0)
        throw std::runtime_error("TIOCSLCKTRMIOS: " + std::string(std::strerror(errno)));
    normali_ = impostazioni();

    int input = -1;
    if (o.input) {
        char file[] = "/tmp/contatti-input-XXXXXX";
        input = mkostemp(file, O_CLOEXEC);
        if (input < 0)
            throw std::runtime_error("mkostemp");
        unlink(file); // the open file is all we need
        if (write(input, o.input->data(), o.input->size()) !=
                static_cast<ssize_t>(o.input->size()) ||
            lseek(input, 0, SEEK_SET) != 0)
            throw std::runtime_error("writing the input file");
    }
    int out[2] = {-1, -1}, err[2], ev[2], cmd[2], fatti[2];
    if (o.uscita_su_tubo)
        tubo_nuovo(out);
    tubo_nuovo(err);
    tubo_nuovo(ev);
    tubo_nuovo(cmd);
    tubo_nuovo(fatti);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    const pid_t test = getpid();
    shell_ = avvia([&] {
        // it waits to be killed once its job has ended: killed with the
        // test too, should the test itself be killed first
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test)
            _exit(1);
        // the shell does not exec: drop the test's ends, or the terminal
        // and the pipes would outlive their closing
        for (int fd : {master_, out[0], err[0], ev[0], cmd[1], fatti[0]})
            if (fd >= 0)
                close(fd);
        shell(o, slave_, input, out[1], err[1], ev[1], cmd[0], fatti[1]);
    });

    if (input >= 0)
        close(input);
    if (out[1] >= 0)
        close(out[1]);
    close(err[1]);
    close(ev[1]);
    close(cmd[0]);
    close(fatti[1]);
    comandi_ = cmd[1];
    fatti_ = fatti[0];
    senza_blocco(fatti_);
    out_ = out[0];
    err_ = err[0];
    eventi_ = ev[0];
    leggi_in(master_, ricevuto_);
    if (out_ >= 0)
        leggi_in(out_, tubo_);
    leggi_in(err_, errori_);
    if (read(eventi_, &pid_, sizeof pid_) != sizeof pid_)
        throw std::runtime_error("the job did not start");
    // in a session of its own, the program has no /dev/tty: its pause reads
    // standard input, the terminal
    sessione_ = o.nuova_sessione ? pid_ : shell_;
    della_pausa_ = o.nuova_sessione || o.dev_tty_nullo ? nome_slave_ : "/dev/tty";
}

Terminale::~Terminale()
{
    if (!finito_)
        kill(-pid_, SIGKILL); // the whole job: strace and the program, say
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
    for (int fd : {master_, slave_, eventi_, comandi_, fatti_, out_, err_})
        if (fd >= 0)
            close(fd);
}

void Terminale::digita(const std::string& tasti)
{
    if (write(master_, tasti.data(), tasti.size()) != static_cast<ssize_t>(tasti.size()))
        throw std::runtime_error("typing into the terminal failed");
}

// When it says so, what was typed last has reached the job (a poll on the
// terminal with nothing to read hands on what the kernel still holds of it,
// echo included), and all it wrote is on the screen (likewise, reading the
// other end).
bool Terminale::dorme_leggendo()
{
    struct pollfd p = {slave_, POLLIN, 0};
    poll(&p, 1, 0);
    const Sonno s = sonno(vivi(processi_del_gruppo(pid_)), {nome_slave_, della_pausa_});
    raccogli(0);
    return s.legge && s.tutti;
}

bool Terminale::niente_piu()
{
    // the job has ended when its first process has, and nothing is left of
    // its group (a program its script left running is still there); until
    // that process has made its group, the group is empty
    const std::vector<std::string> del_gruppo = vivi(processi_del_gruppo(pid_));
    const bool finito = vivi({"/proc/" + std::to_string(pid_)}).empty() && del_gruppo.empty();
    return finito_ || finito || fermato_per_sempre(del_gruppo) || dorme_leggendo();
}

bool Terminale::fermato_per_sempre(const std::vector<std::string>& del_gruppo)
{
    // a command the shell has yet to carry out may be the fg that continues it
    if (del_gruppo.empty() || !shell_pronta())
        return false;
    // T, not t: a tracer's stop (strace's) ends when the tracer lets it go
    return std::all_of(del_gruppo.begin(), del_gruppo.end(), [](const std::string& processo) {
        const auto campi = campi_stat(processo + "/stat");
        return !campi.empty() && campi[0] == "T";
    });
}

bool Terminale::shell_pronta()
{
    char fatto[16];
    for (ssize_t n; (n = read(fatti_, fatto, sizeof fatto)) > 0;)
        eseguiti_ += static_cast<int>(n);
    return eseguiti_ == inviati_;
}

void Terminale::aspetta_la_shell()
{
    aspetta_che(
        [&] {
            if (shell_pronta())
                return Sguardo{true};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return Sguardo{};
        },
        [&](bool) { return "the tiny shell did not carry out its commands"; });
}

pid_t Terminale::del_programma()
{
    for (const std::string& processo : vivi(processi_del_gruppo(pid_))) {
        std::ifstream in(processo + "/cmdline");
        std::vector<std::string> parole;
        for (std::string parola; std::getline(in, parola, '\0');)
            parole.push_back(parola);
        // a tool's own first word may differ: Debian's valgrind runs valgrind.bin
        const bool suo = parole.size() == comando_.size() && !parole.empty() &&
                         (comando_.size() > 1 || parole[0] == comando_[0]) &&
                         std::equal(parole.begin() + 1, parole.end(), comando_.begin() + 1);
        if (suo)
            return static_cast<pid_t>(std::stol(processo.substr(processo.rfind('/') + 1)));
    }
    // without a command in front the job's first process is the program, or
    // the tool it runs under (which may show another command line)
    if (sotto_un_comando_)
        throw std::runtime_error("the program's process is not in the job; the job\n" +
                                 come_sta(sessione_));
    return pid_;
}

void Terminale::aspetta_il_resto()
{
    aspetta_che(
        [&] {
            struct pollfd p = {slave_, POLLIN, 0};
            poll(&p, 1, 0); // what was typed handed on to the terminal's input
            int in_coda = 0;
            if (ioctl(slave_, FIONREAD, &in_coda) == 0 && in_coda == 0 &&
                sonno(processi_del_gruppo(pid_), {}).tutti)
                return Sguardo{true};
            raccogli(1);
            return Sguardo{};
        },
        [&](bool) {
            return "the program neither takes what was typed nor sleeps; the job\n" +
                   come_sta(sessione_);
        });
}

void Terminale::aspetta(const std::string& atteso, Lettura dove)
{
    const std::string dove_attende = dove == Lettura::input ? "at a prompt" : "at the pause";
    aspetta_che(
        [&] {
            if (adesso(atteso, dove))
                return Sguardo{true};
            return Sguardo{false, niente_piu(), ricevuto_};
        },
        [&](bool fermo) {
            if (fermo)
                return "expected the program " + dove_attende +
                       " with another screen: " + differenza(atteso, ricevuto_) + "the job\n" +
                       come_sta(sessione_);
            return "expected the screen\n" + visibile(atteso) + "\nwith the program " +
                   dove_attende + "; the screen is\n" + visibile(ricevuto_) + "\n" +
                   differenza(atteso, ricevuto_) + "and the job\n" + come_sta(sessione_);
        });
}

bool Terminale::adesso(const std::string& atteso, Lettura dove)
{
    raccogli(2);
    return ricevuto_ == atteso &&
           qualcuno_legge(sessione_, dove == Lettura::input ? nome_slave_ : della_pausa_);
}

void Terminale::aspetta_ricevuto(const std::string& atteso)
{
    aspetta_che(
        [&] {
            raccogli(2);
            if (ricevuto_ == atteso)
                return Sguardo{true};
            return Sguardo{false, niente_piu(), ricevuto_};
        },
        [&](bool fermo) {
            if (fermo)
                return "expected another screen, the program ended or waiting: " +
                       differenza(atteso, ricevuto_);
            return "expected the screen\n" + visibile(atteso) + "\nbut it is\n" +
                   visibile(ricevuto_) + "\n" + differenza(atteso, ricevuto_);
        });
}

void Terminale::aspetta_schermata(const Schermata& attesa)
{
    aspetta_che(
        [&] {
            raccogli(2);
            return Sguardo{disegna(ricevuto_) == attesa};
        },
        [&](bool) {
            return "expected the screen\n" + descrizione(attesa) + "but it shows\n" +
                   descrizione(disegna(ricevuto_));
        });
}

std::optional<int> Terminale::evento(int attesa_ms)
{
    struct pollfd p = {eventi_, POLLIN, 0};
    if (poll(&p, 1, attesa_ms) <= 0) {
        raccogli(0);
        return std::nullopt;
    }
    Evento e;
    if (read(eventi_, &e, sizeof e) != sizeof e)
        throw std::runtime_error("the shell went away");
    all_evento_ = e.impostazioni;
    if (!WIFSTOPPED(e.stato)) {
        finito_ = true;
        raccogli(0); // all it wrote to its pipes is there by now
    }
    return e.stato;
}

int Terminale::aspetta_evento()
{
    std::optional<int> stato;
    aspetta_che([&] { return Sguardo{(stato = evento(2)).has_value()}; },
                [&](bool) {
                    return "the program neither stopped nor ended; the screen is\n" +
                           visibile(ricevuto_);
                });
    return *stato;
}

void Terminale::alla_shell(char comando)
{
    if (write(comandi_, &comando, 1) != 1)
        throw std::runtime_error("the shell went away");
    inviati_++;
    // what a test does next may depend on it: carried out first
    aspetta_la_shell();
}

void Terminale::riaggancia()
{
    raccogli(0);
    close(master_);
    master_ = -1;
}

void Terminale::imposta(const struct termios& impostazioni)
{
    if (tcsetattr(slave_, TCSANOW, &impostazioni) != 0)
        throw std::runtime_error("tcsetattr");
}

void Terminale::sblocca()
{
    struct termios niente = {};
    if (ioctl(slave_, TIOCSLCKTRMIOS, &niente) != 0)
        throw std::runtime_error("TIOCSLCKTRMIOS: " + std::string(std::strerror(errno)));
}

struct termios Terminale::impostazioni() const
{
    struct termios t;
    if (tcgetattr(slave_, &t) != 0)
        throw std::runtime_error("tcgetattr");
    return t;
}

const std::string& Terminale::ricevuto()
{
    raccogli(0);
    return ricevuto_;
}

const std::string& Terminale::tubo()
{
    raccogli(0);
    return tubo_;
}

const std::string& Terminale::errori()
{
    raccogli(0);
    return errori_;
}

namespace {

// The CPU time, in clock ticks, in a /proc stat file: utime and stime.
long cpu_di(const std::string& processo)
{
    const auto campi = campi_stat(processo + "/stat");
    // from the state, field 3: utime is field 14, stime 15
    return campi.size() > 12 ? std::stol(campi[11]) + std::stol(campi[12]) : 0;
}

} // namespace

long tempo_cpu(pid_t pid) { return cpu_di("/proc/" + std::to_string(pid)); }

long tempo_cpu_della_sessione(pid_t sessione)
{
    long totale = 0;
    for (const std::string& processo : processi_della_sessione(sessione))
        totale += cpu_di(processo);
    return totale;
}

void Previsto::programma_fino_a(std::size_t fine)
{
    atteso_ += crlf(testo_completo().substr(fatto_, fine - fatto_));
    fatto_ = fine;
}

void digita_nome19(Terminale& t, const std::vector<Previsto*>& schermi, const std::string& a_capo)
{
    t.digita(nome19 + a_capo);
    for (Previsto* schermo : schermi) {
        schermo->eco(nome19 + "\n");
        schermo->programma_fino_a("cognome 1");
    }
}

struct termios da_editor(struct termios normali)
{
    normali.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    return normali;
}

struct termios dopo_stty(struct termios normali)
{
    normali.c_cc[VERASE] = '\b';
    normali.c_iflag &= static_cast<tcflag_t>(~IXON);
    return normali;
}

struct termios senza_eco(struct termios normali)
{
    normali.c_lflag &= static_cast<tcflag_t>(~ECHO);
    return normali;
}

bool stesse_impostazioni(const struct termios& a, const struct termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

Opzioni Opzioni::come_su_macos() const
{
    // a preloaded library reaches no static program
    return col_programma(bersaglio.dinamico)
        .con_ambiente(std::string("LD_PRELOAD=") + bersaglio.come_macos);
}

namespace {

bool fissabili()
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    struct termios niente = {};
    const bool si = ioctl(slave, TIOCSLCKTRMIOS, &niente) == 0;
    close(master);
    close(slave);
    return si;
}

bool dev_tty_sostituibile()
{
    const pid_t figlio = fork();
    if (figlio == 0)
        _exit(dev_tty_nullo() ? 0 : 1);
    int stato = 0;
    return figlio > 0 && waitpid(figlio, &stato, 0) == figlio && WIFEXITED(stato) &&
           WEXITSTATUS(stato) == 0;
}

} // namespace

std::string non_avviabile(const Opzioni& o)
{
    if (o.fissate && !fissabili())
        return "locking a terminal's flags (TIOCSLCKTRMIOS) needs root";
    if (o.dev_tty_nullo && !dev_tty_sostituibile())
        return "putting /dev/null in place of /dev/tty needs a mount namespace: root";
    if (o.programma == bersaglio.dinamico && sotto_emulatore())
        return "the libraries the tests preload (macOS's answers, a stop in a handler) are "
               "this machine's, preloaded into this machine's build: the emulated program has "
               "neither";
    return "";
}
