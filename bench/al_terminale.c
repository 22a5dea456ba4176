/* Runs a program at a terminal of its own, its answers from a file, and
   presses a key at its pause: what the terminal is sent, on standard output.
     al_terminale PROGRAM ANSWERS PROMPT
   The key is pressed once the terminal shows PROMPT and echo is off, so that
   two programs that behave alike give the same bytes; after two seconds
   without PROMPT it is pressed anyway. */
#define _DEFAULT_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static char visto[1 << 16];
static size_t quanto;

/* Reads what the terminal has been sent, waiting up to attesa_ms for it:
   1 if something came, 0 if nothing did, -1 once the program has gone and
   nothing more can come. */
static int raccogli(int master, int attesa_ms)
{
    struct pollfd p = {master, POLLIN, 0};
    ssize_t n;
    if (poll(&p, 1, attesa_ms) <= 0)
        return 0;
    n = read(master, visto + quanto, sizeof visto - quanto);
    if (n < 0 && errno == EINTR)
        return 1;
    if (n <= 0)
        return -1;
    quanto += (size_t)n;
    return quanto < sizeof visto ? 1 : -1;
}

static int alla_pausa(int master, const char* invito)
{
    struct termios t;
    size_t n = strlen(invito);
    return quanto >= n && memcmp(visto + quanto - n, invito, n) == 0 &&
           tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) == 0;
}

int main(int argc, char** argv)
{
    int master, stato = 0, attese = 0;
    struct winsize dimensioni = {24, 80, 0, 0};
    pid_t pid;

    if (argc != 4) {
        fputs("usage: al_terminale PROGRAM ANSWERS PROMPT\n", stderr);
        return 2;
    }
    pid = forkpty(&master, NULL, NULL, &dimensioni);
    if (pid < 0)
        return 1;
    if (pid == 0) {
        int risposte = open(argv[2], O_RDONLY);
        if (risposte < 0 || dup2(risposte, STDIN_FILENO) < 0)
            _exit(126);
        setenv("TERM", "xterm", 1);
        execl(argv[1], argv[1], (char*)NULL);
        _exit(127);
    }
    while (!alla_pausa(master, argv[3]) && attese < 200) {
        const int esito = raccogli(master, 10);
        if (esito < 0)
            break;
        attese += esito == 0;
    }
    if (write(master, "x", 1) != 1)
        return 1;
    while (raccogli(master, 5000) > 0)
        ;
    fwrite(visto, 1, quanto, stdout);
    waitpid(pid, &stato, 0);
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : 1;
}
