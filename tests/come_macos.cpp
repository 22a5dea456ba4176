// Preloaded into the program, makes poll() answer on a terminal as macOS's
// does: at once, with POLLNVAL, since there poll() does not support devices.
// And a terminal's settings hold its speeds as macOS's do, apart from the
// flags (in c_ispeed and c_ospeed), where Linux keeps them in c_cflag: what
// carries the flags alone loses a speed there. Anything else goes to the
// real call.
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Marks the terminals in the set as invalid and returns how many there were;
// with none, the real call answers (and sets every revents itself).
int terminali(struct pollfd* fds, nfds_t n)
{
    int quanti = 0;
    for (nfds_t i = 0; i < n; i++) {
        const bool terminale = fds[i].fd >= 0 && isatty(fds[i].fd) == 1;
        fds[i].revents = terminale ? POLLNVAL : 0;
        quanti += terminale ? 1 : 0;
    }
    return quanti;
}

template <typename F> F vera(const char* nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" int poll(struct pollfd* fds, nfds_t n, int attesa)
{
    if (const int quanti = terminali(fds, n))
        return quanti;
    static const auto chiamata = vera<int (*)(struct pollfd*, nfds_t, int)>("poll");
    return chiamata(fds, n, attesa);
}

extern "C" int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* attesa,
                     const sigset_t* maschera)
{
    if (const int quanti = terminali(fds, n))
        return quanti;
    static const auto chiamata =
        vera<int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*)>("ppoll");
    return chiamata(fds, n, attesa, maschera);
}

// the same calls as a fortified build makes them
extern "C" int __poll_chk(struct pollfd* fds, nfds_t n, int attesa, unsigned long /*lunghezza*/)
{
    return poll(fds, n, attesa);
}

extern "C" int __ppoll_chk(struct pollfd* fds, nfds_t n, const struct timespec* attesa,
                           const sigset_t* maschera, unsigned long /*lunghezza*/)
{
    return ppoll(fds, n, attesa, maschera);
}

namespace {

// Looked up before main: tcsetattr is called from signal handlers too.
const auto vera_tcgetattr = vera<int (*)(int, struct termios*)>("tcgetattr");
const auto vera_tcsetattr = vera<int (*)(int, int, const struct termios*)>("tcsetattr");

} // namespace

extern "C" int tcgetattr(int fd, struct termios* t)
{
    const int esito = vera_tcgetattr(fd, t);
    if (esito == 0) {
        t->c_ispeed = t->c_ospeed = t->c_cflag & CBAUD;
        t->c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    }
    return esito;
}

extern "C" int tcsetattr(int fd, int quando, const struct termios* t)
{
    struct termios come_linux = *t;
    come_linux.c_cflag = (t->c_cflag & ~static_cast<tcflag_t>(CBAUD)) | (t->c_ospeed & CBAUD);
    return vera_tcsetattr(fd, quando, &come_linux);
}

extern "C" speed_t cfgetispeed(const struct termios* t) { return t->c_ispeed; }
extern "C" speed_t cfgetospeed(const struct termios* t) { return t->c_ospeed; }

extern "C" int cfsetispeed(struct termios* t, speed_t velocita)
{
    t->c_ispeed = velocita;
    return 0;
}

extern "C" int cfsetospeed(struct termios* t, speed_t velocita)
{
    t->c_ospeed = velocita;
    return 0;
}
