#include "terminale.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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

// The job: its own process group, in the foreground, then the program.
[[noreturn]] void lavoro(const Opzioni& o, const std::vector<std::string>& parole, int slave,
                         int input, int out, int err)
{
    setpgid(0, 0);
    tcsetpgrp(slave, getpid());
    std::signal(SIGTTOU, SIG_DFL);
    std::signal(SIGHUP, o.ignora_sighup ? SIG_IGN : SIG_DFL);
    struct rlimit niente = {0, 0};
    setrlimit(RLIMIT_CORE, &niente); // SIGQUIT would leave a core file behind

    dup2(input >= 0 ? input : slave, 0);
    dup2(out >= 0 ? out : slave, 1);
    dup2(err, 2);
    std::vector<char*> argv = per_exec(parole);
    execv(argv[0], argv.data());
    _exit(127);
}

// The shell: leads the session, owns the terminal, reports the job's
// stops and its end through `eventi`.
[[noreturn]] void shell(const Opzioni& o, int slave, int input, int out, int err, int eventi)
{
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    std::signal(SIGHUP, SIG_IGN); // outlive a hang-up, to report the job
    std::signal(SIGTTOU, SIG_IGN);

    pid_t figlio = fork();
    if (figlio == 0)
        lavoro(o, comando(), slave, input, out, err);
    setpgid(figlio, figlio);
    if (write(eventi, &figlio, sizeof figlio) != sizeof figlio)
        _exit(1);
    for (;;) {
        int stato;
        if (waitpid(figlio, &stato, WUNTRACED) != figlio)
            _exit(1);
        if (write(eventi, &stato, sizeof stato) != sizeof stato)
            _exit(1);
        if (!WIFSTOPPED(stato))
            _exit(0);
    }
}

} // namespace

Terminale::Terminale(const Opzioni& o)
{
    std::signal(SIGPIPE, SIG_IGN);
    struct winsize dimensioni = {24, 80, 0, 0};
    char nome[256];
    if (openpty(&master_, &slave_, nome, nullptr, &dimensioni) != 0)
        throw std::runtime_error("openpty");
    nome_slave_ = nome;

    int input = -1;
    if (!o.input_da_file.empty())
        input = open(o.input_da_file.c_str(), O_RDONLY | O_CLOEXEC);
    int out[2] = {-1, -1}, err[2], ev[2];
    if ((o.uscita_su_tubo && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(ev, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    shell_ = fork();
    if (shell_ < 0)
        throw std::runtime_error("fork");
    if (shell_ == 0) {
        // the shell does not exec: drop the test's ends, or the terminal
        // and the pipes would outlive their closing
        for (int fd : {master_, out[0], err[0], ev[0]})
            if (fd >= 0)
                close(fd);
        shell(o, slave_, input, out[1], err[1], ev[1]);
    }

    if (input >= 0)
        close(input);
    if (out[1] >= 0)
        close(out[1]);
    close(err[1]);
    close(ev[1]);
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
    for (int fd : {master_, slave_, eventi_, out_, err_})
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
    while (std::chrono::steady_clock::now() < limite) {
        raccogli(2);
        if (schermo_ != atteso)
            continue;
        if (qualcuno_legge(shell_, dove == Lettura::input ? nome_slave_ : "/dev/tty"))
            return;
    }
    throw std::runtime_error("expected the screen\n" + visibile(atteso) + "\nwith the program " +
                             (dove == Lettura::input ? "at a prompt" : "at the pause") +
                             "; the screen is\n" + visibile(schermo_));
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

int Terminale::aspetta_evento()
{
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (std::chrono::steady_clock::now() < limite) {
        struct pollfd p = {eventi_, POLLIN, 0};
        if (poll(&p, 1, 2) > 0) {
            int stato;
            if (read(eventi_, &stato, sizeof stato) != sizeof stato)
                throw std::runtime_error("the shell went away");
            if (!WIFSTOPPED(stato)) {
                finito_ = true;
                raccogli(0); // all it wrote to its pipes is there by now
            }
            return stato;
        }
        raccogli(0);
    }
    throw std::runtime_error("the program neither stopped nor ended; the screen is\n" +
                             visibile(schermo_));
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

long tempo_cpu(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string riga;
    std::getline(stat, riga);
    std::istringstream campi(riga.substr(riga.rfind(')') + 2));
    std::string campo;
    long utime = 0, stime = 0;
    // after the name: state is field 3, utime 14 and stime 15
    for (int n = 3; n <= 15 && campi >> campo; n++) {
        if (n == 14)
            utime = std::stol(campo);
        if (n == 15)
            stime = std::stol(campo);
    }
    return utime + stime;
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
