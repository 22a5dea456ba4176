#include "esecuzione.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "schermata.h"

std::chrono::milliseconds scadenza()
{
    // slow tools (valgrind, sanitizers) may ask for more
    if (const char* s = std::getenv("CONTATTI_TEST_SCADENZA_MS"))
        return std::chrono::milliseconds(std::atol(s));
    return std::chrono::milliseconds(20000);
}

std::chrono::milliseconds un_attimo() { return scadenza() / 20; }

Cartella::Cartella()
{
    char nome[] = "/tmp/contatti-XXXXXX";
    if (mkdtemp(nome) != nullptr)
        percorso_ = nome;
}

Cartella::~Cartella()
{
    std::error_code ignorato;
    if (!percorso_.empty())
        std::filesystem::remove_all(percorso_, ignorato);
}

std::vector<std::string> campi_stat(const std::string& percorso)
{
    std::ifstream stat(percorso);
    std::string riga;
    std::getline(stat, riga);
    std::vector<std::string> campi;
    auto chiusa = riga.rfind(')');
    if (chiusa == std::string::npos)
        return campi;
    std::istringstream resto(riga.substr(chiusa + 1));
    for (std::string c; resto >> c;)
        campi.push_back(c);
    return campi;
}

namespace {

// Each process whose stat field `campo` (from the state, 0: 2 is the
// process group, 3 the session) is `valore`, as "/proc/N".
std::vector<std::string> processi_con(std::size_t campo, pid_t valore)
{
    std::vector<std::string> processi;
    DIR* proc = opendir("/proc");
    if (!proc)
        return processi;
    while (dirent* voce = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(voce->d_name[0])))
            continue;
        const std::string processo = std::string("/proc/") + voce->d_name;
        const auto campi = campi_stat(processo + "/stat");
        if (campi.size() > campo && campi[campo] == std::to_string(valore))
            processi.push_back(processo);
    }
    closedir(proc);
    return processi;
}

} // namespace

std::vector<std::string> processi_della_sessione(pid_t sessione)
{
    return processi_con(3, sessione);
}

std::vector<std::string> processi_del_gruppo(pid_t gruppo) { return processi_con(2, gruppo); }

std::vector<std::string> vivi(const std::vector<std::string>& processi)
{
    std::vector<std::string> vivi;
    for (const std::string& processo : processi) {
        const auto campi = campi_stat(processo + "/stat");
        if (!campi.empty() && campi[0] != "Z")
            vivi.push_back(processo);
    }
    return vivi;
}

namespace {

std::string nome_del_file(const std::string& processo, long fd)
{
    char buf[256];
    std::string link = processo + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

namespace {

// A thread's signals as /proc shows them: pending, for it or for its whole
// process, and blocked; bit N-1 for signal N.
struct Segnali {
    unsigned long long in_sospeso = 0;
    unsigned long long bloccati = 0;
};

Segnali segnali_di(const std::string& compito)
{
    std::ifstream stato(compito + "/status");
    Segnali s;
    for (std::string riga; std::getline(stato, riga);) {
        const unsigned long long insieme = std::strtoull(riga.c_str() + 7, nullptr, 16);
        if (riga.rfind("SigPnd:", 0) == 0 || riga.rfind("ShdPnd:", 0) == 0)
            s.in_sospeso |= insieme;
        else if (riga.rfind("SigBlk:", 0) == 0)
            s.bloccati = insieme;
    }
    return s;
}

// A signal pending that it does not block: it will run its handler, or
// stop or end, however asleep it looks. One it blocks waits as long as the
// program likes.
bool segnale_in_arrivo(const std::string& compito)
{
    const Segnali s = segnali_di(compito);
    return (s.in_sospeso & ~s.bloccati) != 0;
}

} // namespace

std::optional<unsigned long long> segnali_bloccati(pid_t pid)
{
    // under a tool the process is the tool's, which keeps a mask of its own
    if (!strumento().empty())
        return std::nullopt;
    return segnali_di("/proc/" + std::to_string(pid)).bloccati;
}

Sonno sonno(const std::vector<std::string>& processi, const std::vector<std::string>& file)
{
    Sonno s;
    s.tutti = !processi.empty();
    for (const std::string& processo : processi) {
        DIR* compiti = opendir((processo + "/task").c_str());
        if (!compiti) {
            s.tutti = false; // gone meanwhile
            continue;
        }
        while (dirent* t = readdir(compiti)) {
            if (!std::isdigit(static_cast<unsigned char>(t->d_name[0])))
                continue;
            const std::string compito = processo + "/task/" + t->d_name;
            auto stato = campi_stat(compito + "/stat");
            if (stato.empty() || stato[0] != "S" || segnale_in_arrivo(compito)) {
                s.tutti = false;
                continue;
            }
            std::ifstream chiamata(compito + "/syscall");
            long numero = -1;
            std::string primo;
            chiamata >> numero >> primo;
            if (numero == SYS_read &&
                std::find(file.begin(), file.end(),
                          nome_del_file(processo, std::strtol(primo.c_str(), nullptr, 16))) !=
                    file.end())
                s.legge = true;
        }
        closedir(compiti);
    }
    return s;
}

bool qualcuno_legge(pid_t sessione, const std::string& file)
{
    return sonno(processi_della_sessione(sessione), {file}).legge;
}

void aspetta_che(const std::function<Sguardo()>& guarda,
                 const std::function<std::string(bool fermo)>& perche)
{
    using orologio = std::chrono::steady_clock;
    const auto limite = orologio::now() + scadenza();
    Sguardo prima;
    orologio::time_point fermo_da;
    while (orologio::now() < limite) {
        Sguardo adesso = guarda();
        if (adesso.fatto)
            return;
        const auto ora = orologio::now();
        if (!adesso.fermo || !prima.fermo || adesso.visto != prima.visto)
            fermo_da = ora;
        else if (ora - fermo_da >= un_attimo() / 20)
            throw std::runtime_error(perche(true));
        prima = std::move(adesso);
    }
    throw std::runtime_error(perche(false));
}

namespace {

// A process's state as a person reads it, from its letter in /proc.
std::string stato_a_parole(const std::string& lettera)
{
    static const std::map<std::string, std::string> parole = {{"R", "running"},
                                                              {"S", "asleep"},
                                                              {"D", "asleep, uninterruptibly"},
                                                              {"T", "stopped"},
                                                              {"t", "stopped by a tracer"},
                                                              {"Z", "ended, not yet reaped"},
                                                              {"X", "gone"}};
    const auto trovato = parole.find(lettera);
    return trovato != parole.end() ? trovato->second : "in state " + lettera;
}

// The name of a system call this machine's processes wait in, where it is
// one of those the program and the tests make (numbers as on x86-64).
std::string chiamata_a_parole(const std::string& numero)
{
#if defined(__x86_64__)
    static const std::map<std::string, std::string> nomi = {
        {"0", "read"},       {"1", "write"},   {"7", "poll"},     {"23", "select"},
        {"35", "nanosleep"}, {"61", "wait4"},  {"202", "futex"},  {"230", "clock_nanosleep"},
        {"270", "pselect6"}, {"271", "ppoll"}, {"247", "waitid"}, {"234", "tgkill"}};
    const auto trovato = nomi.find(numero);
    if (trovato != nomi.end())
        return "system call " + numero + " (" + trovato->second + ")";
#endif
    if (numero == "running")
        return "no system call";
    return "system call " + numero;
}

} // namespace

std::string come_sta(pid_t sessione)
{
    std::string descrizione;
    for (const std::string& processo : processi_della_sessione(sessione)) {
        const auto campi = campi_stat(processo + "/stat");
        std::string chiamata, nome;
        std::getline(std::ifstream(processo + "/syscall"), chiamata);
        std::getline(std::ifstream(processo + "/comm"), nome);
        descrizione += processo + " (" + nome +
                       "): " + (campi.empty() ? "gone" : stato_a_parole(campi[0])) + ", in " +
                       chiamata_a_parole(chiamata.substr(0, chiamata.find(' '))) + "\n";
    }
    return descrizione;
}

void svuota(int& fd, std::string& dove)
{
    if (fd < 0)
        return;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            dove.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        close(fd); // end of file, or a hung-up terminal
        fd = -1;
        return;
    }
}

std::vector<char*> per_exec(const std::vector<std::string>& parole)
{
    std::vector<char*> v;
    for (const std::string& p : parole)
        v.push_back(const_cast<char*>(p.c_str()));
    v.push_back(nullptr);
    return v;
}

std::string percorso_di(const std::string& programma)
{
    if (programma.find('/') != std::string::npos)
        return programma;
    std::istringstream percorso(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(percorso, dir, ':');)
        if (access((dir + "/" + programma).c_str(), X_OK) == 0)
            return dir + "/" + programma;
    return "";
}

const std::vector<std::string>& strumento()
{
    static const std::vector<std::string> parole = [] {
        std::string testo;
        if (const char* strumento = std::getenv("CONTATTI_TEST_STRUMENTO")) {
            testo = strumento;
        } else if (const char* in_prova = std::getenv("CONTATTI_TEST_PROGRAMMA")) {
            const std::filesystem::path cartella = std::filesystem::path(in_prova).parent_path();
            for (const auto& cache : {cartella, cartella.parent_path()}) {
                std::ifstream in(cache / "CMakeCache.txt");
                for (std::string riga; std::getline(in, riga);)
                    if (riga.rfind("CMAKE_CROSSCOMPILING_EMULATOR:", 0) == 0)
                        testo = riga.substr(riga.find('=') + 1);
                if (in.is_open())
                    break; // the build's own cache, the nearest
            }
            std::replace(testo.begin(), testo.end(), ';', ' '); // a CMake list
        }
        std::istringstream in(testo);
        std::vector<std::string> v;
        for (std::string p; in >> p;)
            v.push_back(p);
        return v;
    }();
    return parole;
}

bool sotto_emulatore() { return !strumento().empty() && strumento()[0].rfind("qemu-", 0) == 0; }

std::vector<std::string> comando(const std::string& programma)
{
    // CONTATTI_TEST_PROGRAMMA points the tests at another copy of the build,
    // one unpacked or installed from a package, say
    const char* in_prova = std::getenv("CONTATTI_TEST_PROGRAMMA");
    const std::string bin = !programma.empty() ? programma
                            : in_prova         ? in_prova
                                               : bersaglio.programma;
    if (*bersaglio.wine != '\0')
        return {bersaglio.wine, bin};
    std::vector<std::string> parole = strumento();
    // the tool by its full path: a case may run with no usable PATH
    if (!parole.empty()) {
        const std::string percorso = percorso_di(parole[0]);
        if (!percorso.empty())
            parole[0] = percorso;
    }
    parole.push_back(bin);
    return parole;
}

Avviato::Avviato() { std::signal(SIGPIPE, SIG_IGN); }

void Avviato::tubo_nuovo(int fd[2])
{
    if (pipe2(fd, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
}

void Avviato::senza_blocco(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

namespace {
const bool stampa_installata = (stampa_del_banco(), true);
} // namespace

void non_avviato(const char* programma)
{
    const std::string perche =
        "execve " + std::string(programma) + ": " + std::strerror(errno) + "\n";
    if (write(STDERR_FILENO, perche.data(), perche.size()) < 0) {
        // nothing more to say it with
    }
    _exit(127);
}

pid_t Avviato::avvia(const std::function<void()>& figlio)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        figlio();
        _exit(127);
    }
    return pid;
}

void Avviato::leggi_in(int& fd, std::string& dove)
{
    senza_blocco(fd);
    letti_.emplace_back(&fd, &dove);
}

void Avviato::raccogli(int attesa_ms)
{
    std::vector<struct pollfd> p;
    for (const auto& [fd, dove] : letti_)
        p.push_back({*fd, POLLIN, 0});
    poll(p.data(), p.size(), attesa_ms);
    for (const auto& [fd, dove] : letti_)
        svuota(*fd, *dove);
}

Esecuzione::Esecuzione(const std::vector<std::string>& argomenti,
                       const std::vector<std::string>& ambiente, const std::string& programma)
{
    int in[2], out[2], err[2];
    tubo_nuovo(in);
    tubo_nuovo(out);
    tubo_nuovo(err);

    std::vector<std::string> parole = comando(programma);
    parole.insert(parole.end(), argomenti.begin(), argomenti.end());
    std::vector<std::string> amb = ambiente;
    for (char** e = environ; *e; ++e)
        // the whole environment, unless replaced; the processor an emulator
        // is told to be (QEMU_CPU) in any case
        if (ambiente.empty() || (sotto_emulatore() && std::strncmp(*e, "QEMU_CPU=", 9) == 0))
            amb.emplace_back(*e);
    if (*bersaglio.wine != '\0') {
        // the prefix made once before the cases; no wine chatter on stderr
        amb.emplace_back(std::string("WINEPREFIX=") + bersaglio.wineprefix);
        amb.emplace_back("WINEDEBUG=-all");
    }
    std::vector<char*> argv = per_exec(parole), envp = per_exec(amb);

    avviata_ = std::chrono::steady_clock::now();
    pid_ = avvia([&] {
        setsid(); // no controlling terminal
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(argv[0], argv.data(), envp.data());
        non_avviato(argv[0]);
    });
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    struct stat info;
    fstat(input_, &info);
    tubo_input_ = "pipe:[" + std::to_string(info.st_ino) + "]";
    senza_blocco(input_);
    out_ = out[0];
    err_ = err[0];
    leggi_in(out_, uscita_);
    leggi_in(err_, errori_);
}

Esecuzione::~Esecuzione()
{
    // the whole session, under wine the interpreter too; once reaped, the
    // number may already belong to someone else
    if (!finita_) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, out_, err_})
        if (fd >= 0)
            close(fd);
}

void Esecuzione::controlla_fine()
{
    if (!finita_ && waitpid(pid_, &stato_, WNOHANG) == pid_) {
        finita_ = true;
        durata_ = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - avviata_);
        // it is gone, so all it wrote is in the pipes; under wine others may
        // hold their write ends a while longer, so take no end of file for it
        raccogli(0);
    }
}

void Esecuzione::scrivi(const std::string& testo)
{
    std::size_t fatto = 0;
    aspetta_che(
        [&] {
            if (fatto == testo.size())
                return Sguardo{true};
            const ssize_t n = write(input_, testo.data() + fatto, testo.size() - fatto);
            if (n > 0) {
                fatto += static_cast<std::size_t>(n);
                return Sguardo{};
            }
            if (n < 0 && errno == EPIPE)
                return Sguardo{true}; // it has stopped reading for good
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error(std::string("write: ") + std::strerror(errno));
            struct pollfd p[3] = {{input_, POLLOUT, 0}, {out_, POLLIN, 0}, {err_, POLLIN, 0}};
            poll(p, 3, 10);
            raccogli(0);
            return Sguardo{};
        },
        [](bool) { return "the program does not take its input"; });
}

void Esecuzione::chiudi_input()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

// Whether it sleeps reading its input, with nothing left in the pipe: it
// waits for us, and its output is all in the pipe by then, since it writes
// before it reads; and whether all else in the session sleeps too (under
// wine, other processes).
Sonno Esecuzione::attende_noi()
{
    int in_coda = 0;
    if (input_ < 0 || ioctl(input_, FIONREAD, &in_coda) != 0 || in_coda != 0)
        return {false, false};
    return sonno(processi_della_sessione(pid_), {tubo_input_});
}

std::string Esecuzione::rispetto_a(const std::string& testo) const
{
    if (testo.empty())
        return "output so far:\n" + visibile(uscita_) + "\n";
    return differenza(testo, uscita_);
}

bool Esecuzione::aspetta(const std::function<bool(const std::string&)>& atteso,
                         const std::string& testo)
{
    aspetta_che(
        [&] {
            controlla_fine();
            if (finita_)
                return Sguardo{true};
            const Sonno s = attende_noi();
            if (s.legge) {
                raccogli(0);
                if (atteso(uscita_))
                    return Sguardo{true};
            }
            Sguardo sguardo{false, s.legge && s.tutti, uscita_};
            raccogli(5);
            return sguardo;
        },
        [&](bool fermo) {
            return std::string(fermo ? "the program waits for input, but not with the expected "
                                       "text; "
                                     : "the program neither waits for input with the expected "
                                       "text nor ends; ") +
                   rispetto_a(testo) + "\n" + come_sta(pid_);
        });
    return !finita_;
}

void Esecuzione::aspetta_la_fine(const std::string& testo)
{
    // the last prompt's text is the whole text, so no wait may pass for the end
    try {
        aspetta([](const std::string&) { return false; }, testo);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("expected the end: ") + e.what());
    }
}
