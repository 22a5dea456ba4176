/* Whether a signal handler's sa_mask holds a signal back while the handler
   runs, as every kernel does: some emulators ignore it (qemu-riscv64 7.2).
   Prints which, and ends with 1 where it is ignored. Built for another
   processor and run under its emulator by CI (.ci/run); it uses nothing of
   the program's. */
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

static volatile sig_atomic_t nel_gestore = 0, dentro = 0;

static void su_usr2(int segnale)
{
    (void)segnale;
    if (nel_gestore)
        dentro = 1;
}

static void su_usr1(int segnale)
{
    (void)segnale;
    nel_gestore = 1;
    kill(getpid(), SIGUSR2); /* in sa_mask: it must wait for this handler to return */
    nel_gestore = 0;
}

int main(void)
{
    struct sigaction a = {0}, b = {0};
    a.sa_handler = su_usr2;
    sigaction(SIGUSR2, &a, NULL);
    b.sa_handler = su_usr1;
    sigemptyset(&b.sa_mask);
    sigaddset(&b.sa_mask, SIGUSR2);
    sigaction(SIGUSR1, &b, NULL);
    kill(getpid(), SIGUSR1);
    puts(dentro ? "sa_mask ignored: SIGUSR2 ran inside the SIGUSR1 handler" : "sa_mask honoured");
    return dentro;
}
