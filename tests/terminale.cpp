#include "terminale.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "esecuzione.h"

namespace {

void senza_blocco(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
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
    setpgid(0, 0);
    if (!o.in_sfondo)
        tcsetpgrp(slave, getpid());
    std::signal(SIGTTOU, SIG_DFL);
    std::signal(SIGHUP, o.ignora_sighup ? SIG_IGN : SIG_DFL);
    struct rlimit niente = {0, 0};
    setrlimit(RLIMIT_CORE, &niente); // SIGQUIT would leave a core file behind

    dup2(input >= 0 ? input : slave, 0);
    dup2(out >= 0 ? out : slave, 1);
    dup2(err, 2);
    for (const std::string& variabile : o.ambiente)
        putenv(const_cast<char*>(variabile.c_str()));
    std::vector<char*> argv = per_exec(parole);
    execv(argv[0], argv.data());
    _exit(127);
}

// The shell: leads the session, owns the terminal, reports the job's stops
// and its end through `eventi`, and takes 'f' (fg) and 'b' (bg) on `comandi`.
[[noreturn]] void shell(const Opzioni& o, int slave, int input, int out, int err, int eventi,
                        int comandi)
{
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    std::signal(SIGHUP, SIG_IGN); // outlive a hang-up, to report the job
    std::signal(SIGTTOU, SIG_IGN);
    struct termios normali;
    tcgetattr(slave, &normali);
    const struct termios editor = da_editor(normali);
    if (o.in_sfondo)
        tcsetattr(slave, TCSANOW, &editor); // at its prompt while the job runs

    pid_t figlio = fork();
    if (figlio == 0) {
        std::vector<std::string> parole = o.davanti;
        for (const std::string& p : comando(o.programma))
            parole.push_back(p);
        lavoro(o, parole, slave, input, out, err);
    }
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
            if (WIFSTOPPED(e.stato)) {
                // back at its prompt
                tcsetpgrp(slave, getpgrp());
                tcsetattr(slave, TCSANOW, &editor);
            }
            if (write(eventi, &e, sizeof e) != sizeof e)
                _exit(1);
            if (!WIFSTOPPED(e.stato))
                _exit(0);
        }
        struct pollfd p = {comandi, POLLIN, 0};
        char comando = 0;
        if (poll(&p, 1, 2) > 0 && read(comandi, &comando, 1) == 1) {
            if (comando == 'f') {
                tcsetattr(slave, TCSANOW, &normali);
                tcsetpgrp(slave, figlio);
            }
            kill(-figlio, SIGCONT);
        }
    }
}

} // namespace

Terminale::Terminale(const Opzioni& o)
{
    std::signal(SIGPIPE, SIG_IGN);
    struct winsize dimensioni = {righe_del_terminale, colonne_del_terminale, 0, 0};
    char nome[256];
    if (openpty(&master_, &slave_, nome, nullptr, &dimensioni) != 0)
        throw std::runtime_error("openpty");
    nome_slave_ = nome;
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
    int out[2] = {-1, -1}, err[2], ev[2], cmd[2];
    if ((o.uscita_su_tubo && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(ev, O_CLOEXEC) != 0 || pipe2(cmd, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    shell_ = fork();
    if (shell_ < 0)
        throw std::runtime_error("fork");
    if (shell_ == 0) {
        // the shell does not exec: drop the test's ends, or the terminal
        // and the pipes would outlive their closing
        for (int fd : {master_, out[0], err[0], ev[0], cmd[1]})
            if (fd >= 0)
                close(fd);
        shell(o, slave_, input, out[1], err[1], ev[1], cmd[0]);
    }

    if (input >= 0)
        close(input);
    if (out[1] >= 0)
        close(out[1]);
    close(err[1]);
    close(ev[1]);
    close(cmd[0]);
    comandi_ = cmd[1];
    out_ = out[0];
    err_ = err[0];
    eventi_ = ev[0];
    for (int fd : {master_, out_, err_})
        if (fd >= 0)
            senza_blocco(fd);
    if (read(eventi_, &pid_, sizeof pid_) != sizeof pid_)
        throw std::runtime_error("the job did not start");
}

Terminale::~Terminale()
{
    if (!finito_)
        kill(pid_, SIGKILL);
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
    for (int fd : {master_, slave_, eventi_, comandi_, out_, err_})
        if (fd >= 0)
            close(fd);
}

void Terminale::raccogli(int attesa_ms)
{
    struct pollfd p[3] = {{master_, POLLIN, 0}, {out_, POLLIN, 0}, {err_, POLLIN, 0}};
    poll(p, 3, attesa_ms);
    svuota(master_, schermo_);
    svuota(out_, tubo_);
    svuota(err_, errori_);
}

void Terminale::digita(const std::string& tasti)
{
    if (write(master_, tasti.data(), tasti.size()) != static_cast<ssize_t>(tasti.size()))
        throw std::runtime_error("typing into the terminal failed");
}

void Terminale::aspetta(const std::string& atteso, Lettura dove)
{
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (std::chrono::steady_clock::now() < limite)
        if (attende(atteso, dove))
            return;
    throw std::runtime_error("expected the screen\n" + visibile(atteso) + "\nwith the program " +
                             (dove == Lettura::input ? "at a prompt" : "at the pause") +
                             "; the screen is\n" + visibile(schermo_));
}

bool Terminale::attende(const std::string& atteso, Lettura dove)
{
    raccogli(2);
    return schermo_ == atteso &&
           qualcuno_legge(shell_, dove == Lettura::input ? nome_slave_ : "/dev/tty");
}

void Terminale::mostra(const std::string& atteso)
{
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (std::chrono::steady_clock::now() < limite) {
        raccogli(2);
        if (schermo_ == atteso)
            return;
    }
    throw std::runtime_error("expected the screen\n" + visibile(atteso) + "\nbut it is\n" +
                             visibile(schermo_));
}

void Terminale::mostra_schermata(const Schermata& attesa)
{
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (std::chrono::steady_clock::now() < limite) {
        raccogli(2);
        if (schermata(schermo_) == attesa)
            return;
    }
    throw std::runtime_error("expected the screen\n" + descrizione(attesa) + "but it shows\n" +
                             descrizione(schermata(schermo_)));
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
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (std::chrono::steady_clock::now() < limite)
        if (const auto stato = evento(2))
            return *stato;
    throw std::runtime_error("the program neither stopped nor ended; the screen is\n" +
                             visibile(schermo_));
}

void Terminale::alla_shell(char comando)
{
    if (write(comandi_, &comando, 1) != 1)
        throw std::runtime_error("the shell went away");
}

void Terminale::riaggancia()
{
    raccogli(0);
    close(master_);
    master_ = -1;
}

struct termios Terminale::impostazioni() const
{
    struct termios t;
    if (tcgetattr(slave_, &t) != 0)
        throw std::runtime_error("tcgetattr");
    return t;
}

const std::string& Terminale::schermo()
{
    raccogli(0);
    return schermo_;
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

void Mostrato::programma_fino_a(std::size_t fine)
{
    atteso_ += crlf(testo_completo().substr(fatto_, fine - fatto_));
    fatto_ = fine;
}

Schermata schermata(const std::string& flusso)
{
    const int righe = righe_del_terminale, colonne = colonne_del_terminale;
    std::vector<std::string> schermo(righe, std::string(colonne, ' '));
    int r = 0, c = 0;
    auto riga_sotto = [&] {
        if (r < righe - 1) {
            r++;
            return;
        }
        schermo.erase(schermo.begin()); // scrolls up
        schermo.emplace_back(colonne, ' ');
    };
    auto cancella = [&](int riga, int da, int a) {
        for (int i = da; i < a; i++)
            schermo[riga][i] = ' ';
    };
    const std::size_t n = flusso.size();
    for (std::size_t i = 0; i < n; i++) {
        const unsigned char b = static_cast<unsigned char>(flusso[i]);
        if (b == '\r') {
            c = 0;
        } else if (b == '\n') {
            riga_sotto();
        } else if (b == '\b') {
            c = std::max(c - 1, 0);
        } else if (b == '\t') {
            c = std::min((c / 8 + 1) * 8, colonne - 1);
        } else if (b == 0x1b && i + 1 < n && flusso[i + 1] == '[') {
            // a control sequence: parameters, then its final byte
            std::size_t j = i + 2;
            while (j < n && (flusso[j] < 0x40 || flusso[j] > 0x7e))
                j++;
            if (j == n)
                break;
            const std::string parametri = flusso.substr(i + 2, j - i - 2);
            const char finale = flusso[j];
            i = j;
            if (!parametri.empty() && parametri[0] == '?')
                continue; // a private mode: the cursor shown or hidden, say
            std::vector<int> p;
            std::istringstream in(parametri);
            for (std::string numero; std::getline(in, numero, ';');)
                p.push_back(numero.empty() ? 0 : std::stoi(numero));
            const int p0 = p.empty() ? 0 : p[0];
            const int quanti = std::max(p0, 1);
            switch (finale) {
            case 'A':
                r = std::max(r - quanti, 0);
                break;
            case 'B':
                r = std::min(r + quanti, righe - 1);
                break;
            case 'C':
                c = std::min(c + quanti, colonne - 1);
                break;
            case 'D':
                c = std::max(std::min(c, colonne - 1) - quanti, 0);
                break;
            case 'G':
                c = std::min(quanti, colonne) - 1;
                break;
            case 'H':
            case 'f':
                r = std::min(quanti, righe) - 1;
                c = std::min(p.size() > 1 ? std::max(p[1], 1) : 1, colonne) - 1;
                break;
            case 'K':
                if (p0 == 0)
                    cancella(r, std::min(c, colonne), colonne);
                else
                    cancella(r, 0, p0 == 1 ? std::min(c + 1, colonne) : colonne);
                break;
            case 'J':
                for (int riga = 0; riga < righe; riga++)
                    if ((p0 == 0 && riga > r) || (p0 == 1 && riga < r) || p0 >= 2)
                        cancella(riga, 0, colonne);
                if (p0 == 0)
                    cancella(r, std::min(c, colonne), colonne);
                if (p0 == 1)
                    cancella(r, 0, std::min(c + 1, colonne));
                break;
            default:
                break; // colours and the like change no text
            }
        } else if (b == 0x1b && i + 1 < n && flusso[i + 1] == ']') {
            // a title or the like, up to BEL or ESC backslash
            std::size_t j = i + 2;
            while (j < n && flusso[j] != '\a' && flusso[j] != 0x1b)
                j++;
            i = j < n && flusso[j] == 0x1b ? j + 1 : j;
        } else if (b == 0x1b) {
            i++; // ESC and one byte
        } else if (b >= 0x20 && b != 0x7f) {
            if (c == colonne) { // the line is full: the text goes on below
                c = 0;
                riga_sotto();
            }
            schermo[r][c++] = static_cast<char>(b);
        }
    }
    for (std::string& riga : schermo)
        riga.erase(riga.find_last_not_of(' ') + 1);
    while (!schermo.empty() && schermo.back().empty())
        schermo.pop_back();
    return {schermo, r, std::min(c, colonne - 1)};
}

std::string descrizione(const Schermata& s)
{
    std::string d;
    for (const std::string& riga : s.righe)
        d += "|" + riga + "|\n";
    return d + "the cursor at line " + std::to_string(s.riga + 1) + ", column " +
           std::to_string(s.colonna + 1) + "\n";
}

struct termios da_editor(struct termios normali)
{
    normali.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    return normali;
}

bool stesse_impostazioni(const struct termios& a, const struct termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string visibile(const std::string& testo)
{
    std::string v;
    for (unsigned char c : testo) {
        if (c == '\n')
            v += "\\n\n";
        else if (c == '\r')
            v += "\\r";
        else if (c == '\t')
            v += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            v += buf;
        } else
            v += static_cast<char>(c);
    }
    return v;
}
