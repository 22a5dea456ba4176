// Preloaded into the program, makes poll() answer on a terminal as macOS's
// does: at once, with POLLNVAL, since there poll() does not support devices.
// Anything else goes to the real call.
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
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
