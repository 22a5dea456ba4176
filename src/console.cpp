// Clearing the screen and pausing: the command interpreter does both on
// Windows; elsewhere we talk to the terminal ourselves and start no shell.
#include "console.h"

#include <iostream>

#ifdef _WIN32

#include <cstdlib>

void pulisci_schermo()
{
    std::cout.flush();
    std::system("cls");
}

void pausa()
{
    std::cout.flush();
    std::system("pause");
}

#else

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// cursor home, clear the screen, clear the scrollback
const char cancella[] = "\033[H\033[2J\033[3J";
const char invito[] = "Premere un tasto per continuare . . . ";

// how long the rest of a key's bytes may take to follow its first
const int resto_del_tasto_ms = 100;

// What the signal handlers need while the pause holds the terminal.
volatile sig_atomic_t terminale = -1;
struct termios originale;
struct termios in_attesa;

const int segnali_di_fine[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int n_segnali = sizeof segnali_di_fine / sizeof segnali_di_fine[0];
struct sigaction precedenti[n_segnali];
struct sigaction precedente_tstp;

void scrivi(int fd, const char* testo, std::size_t n)
{
    while (n > 0) {
        ssize_t scritti = write(fd, testo, n);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return; // the terminal is gone: nothing more to show
        testo += scritti;
        n -= static_cast<std::size_t>(scritti);
    }
}

extern "C" void alla_fine(int segnale)
{
    tcsetattr(terminale, TCSANOW, &originale);
    // end by the same signal, as the program would have without us
    (void)signal(segnale, SIG_DFL);
    (void)raise(segnale);
}

extern "C" void alla_sospensione(int /*segnale*/)
{
    int errno_salvato = errno;
    tcsetattr(terminale, TCSANOW, &originale);

    // stop for real; raise returns once we are continued
    (void)signal(SIGTSTP, SIG_DFL);
    sigset_t solo_tstp;
    sigemptyset(&solo_tstp);
    sigaddset(&solo_tstp, SIGTSTP);
    (void)raise(SIGTSTP);
    // raise does come back here, after the stop
    // cppcheck-suppress unreachableCode
    sigprocmask(SIG_UNBLOCK, &solo_tstp, nullptr);

    // back again: catch the next Ctrl-Z and wait as before
    sigprocmask(SIG_BLOCK, &solo_tstp, nullptr);
    (void)signal(SIGTSTP, alla_sospensione);
    tcsetattr(terminale, TCSANOW, &in_attesa);
    errno = errno_salvato;
}

// Installs handler for sig unless it was ignored (e.g. under nohup).
void cattura(int segnale, void (*gestore)(int), struct sigaction* precedente)
{
    sigaction(segnale, nullptr, precedente);
    if (precedente->sa_handler == SIG_IGN)
        return;
    struct sigaction nuova = {};
    nuova.sa_handler = gestore;
    sigemptyset(&nuova.sa_mask);
    sigaction(segnale, &nuova, nullptr);
}

void cattura_segnali()
{
    for (int i = 0; i < n_segnali; i++)
        cattura(segnali_di_fine[i], alla_fine, &precedenti[i]);
    cattura(SIGTSTP, alla_sospensione, &precedente_tstp);
}

void rilascia_segnali()
{
    for (int i = 0; i < n_segnali; i++)
        sigaction(segnali_di_fine[i], &precedenti[i], nullptr);
    sigaction(SIGTSTP, &precedente_tstp, nullptr);
}

// One byte from the terminal; false once it has gone away or failed.
bool leggi_byte(int fd, unsigned char& byte)
{
    for (;;) {
        ssize_t n = read(fd, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue; // a stop and continue, say: keep waiting
        return false;
    }
}

// Another byte of the same key is there, or arrives in a moment.
bool segue(int fd)
{
    struct pollfd p = {fd, POLLIN, 0};
    int pronti = 0;
    do
        pronti = poll(&p, 1, resto_del_tasto_ms);
    while (pronti < 0 && errno == EINTR);
    return pronti > 0 && (p.revents & POLLIN) != 0;
}

// The rest of an escape sequence, once its ESC has been read: arrows and
// function keys send ESC [ ... final byte, or ESC O and one byte; Alt with
// a key sends ESC and that key.
void leggi_sequenza(int fd)
{
    unsigned char byte = 0;
    if (!segue(fd) || !leggi_byte(fd, byte))
        return; // Esc on its own
    if (byte == 'O') {
        if (segue(fd))
            leggi_byte(fd, byte);
    } else if (byte == '[') {
        // parameters and intermediates up to the final byte
        while (segue(fd) && leggi_byte(fd, byte))
            if (byte >= 0x40 && byte <= 0x7e)
                break;
    }
}

// Takes one whole key, so that none of its bytes is left for later: keys
// that send escape sequences, and letters that take several bytes of UTF-8.
void leggi_tasto(int fd)
{
    unsigned char byte = 0;
    if (!leggi_byte(fd, byte))
        return;
    if (byte == 0x1b) {
        leggi_sequenza(fd);
        return;
    }
    int continuazioni = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
    while (continuazioni-- > 0 && segue(fd) && leggi_byte(fd, byte)) {
    }
}

} // namespace

void pulisci_schermo()
{
    // a file or a pipe gets no escape sequences
    if (isatty(STDOUT_FILENO) == 1)
        std::cout << cancella << std::flush;
}

void pausa()
{
    std::cout.flush();

    // the key comes from the terminal itself, never from standard input
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return; // no terminal: a pause that cannot run
    if (tcgetattr(fd, &originale) != 0) {
        close(fd);
        return;
    }

    scrivi(fd, invito, sizeof invito - 1);

    in_attesa = originale;
    in_attesa.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    in_attesa.c_cc[VMIN] = 1;
    in_attesa.c_cc[VTIME] = 0;

    terminale = fd;
    cattura_segnali(); // before the change, so no signal finds it unrestored
    if (tcsetattr(fd, TCSANOW, &in_attesa) == 0)
        leggi_tasto(fd);
    tcsetattr(fd, TCSANOW, &originale);
    rilascia_segnali();
    terminale = -1;

    scrivi(fd, "\n", 1);
    close(fd);
}

#endif
