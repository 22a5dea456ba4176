// Preloaded into the program, stops it (SIGSTOP) right after the first call
// that turns line mode back on has set the terminal: the instant after
// Ctrl-Z's handler has put the person's settings back, and before it stops
// as the shell expects. Anything else goes to the real call.
#include <csignal>
#include <dlfcn.h>
#include <termios.h>

namespace {

// Looked up before main: tcsetattr is called from signal handlers.
const auto vera_tcsetattr =
    reinterpret_cast<int (*)(int, int, const struct termios*)>(dlsym(RTLD_NEXT, "tcsetattr"));
volatile sig_atomic_t fermato = 0;

} // namespace

extern "C" int tcsetattr(int fd, int quando, const struct termios* t)
{
    const int esito = vera_tcsetattr(fd, quando, t);
    if (esito == 0 && (t->c_lflag & ICANON) != 0 && fermato == 0) {
        fermato = 1;
        (void)raise(SIGSTOP);
    }
    return esito;
}
