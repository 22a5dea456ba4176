// Clearing the screen and pausing on Linux, macOS and the BSDs. No shell is
// started: the screen is cleared with escape sequences, and the pause takes
// its key from the terminal itself (/dev/tty), never from what standard
// input has buffered; with no controlling terminal, from standard input
// where that is a terminal.
//
// How the pause keeps the terminal usable:
//
// - State. One record, `stato`, holds it all: the person's settings
//   (`della_persona`, put back at the end), the pause's mode as the
//   terminal took it (`della_pausa`), the mask and handlers found.
//   prendi_il_terminale() writes it and rendi_il_terminale() reads it back,
//   before the handlers are in place or with the handled signals blocked;
//   while a key is awaited the handlers write it, and they block one
//   another, but for SIGCONT's inside Ctrl-Z's, which then writes `ripreso`
//   alone; the wait itself clears and reads `continuato`. Those are
//   sig_atomic_t; so plain fields are safe: no two hands ever touch them at
//   once.
// - Blocked. The handled signals, from reading the person's settings to
//   putting them back, but for the wait; SIGCONT is let through for the
//   wait even where the program was started with it blocked, and while
//   Ctrl-Z's handler stops the job. The mask found is given back at the
//   end.
// - Handlers. alla_fine(), for every signal whose own action ends the
//   program: the person's settings back, then the end by that signal.
//   alla_sospensione(), Ctrl-Z: the person's settings back, the stop
//   (none if a continue comes first), and on the continue the pause's mode
//   and its prompt again. alla_ripresa(), SIGCONT: the same, or, inside
//   Ctrl-Z's handler, the continue only noted.
// - The terminal is set only while we are its foreground job, or where it
//   is not our controlling terminal: we are no job of it there, and set it
//   even while its own shell has it.
// - After a continue. After a Ctrl-Z, which put the person's settings back
//   first, what the terminal holds is the person's, whole. After a stop
//   nobody saw (SIGSTOP), our mode counts as still on unless a shell could
//   have put the settings back and something the pause turned off is back:
//   line mode and its extensions (ICANON, IEXTEN, where the pause turned
//   them off) are back, of the other flags it turned off (as the terminal
//   took them) at most one is still off, the person's own -echo or -ixon,
//   and at least one flag it turned off is on again. Still on, the changes
//   found are carried onto the person's settings. In doubt, ours: the
//   terminal never ends without line mode. What flags cannot tell apart:
//   -echo and -ixon typed together at a shell after a SIGSTOP are taken
//   for ours, and lost (the terminal ends usable); a change from elsewhere
//   that leaves just one of them off is taken for the person's.
// - Limits. SIGKILL cannot be caught, nor can the two signals the C library
//   keeps for itself (32 and 33 on Linux): at the pause they end the
//   program with the terminal left in the pause's mode, unless the shell
//   puts it back. A SIGCONT left pending from before the pause arrives as
//   the wait starts and writes the prompt again. A SIGCONT sent within
//   microseconds of a SIGTSTP (`kill -TSTP; kill -CONT` back to back) can
//   be lost, leaving the job stopped until the next continue: one sent but
//   not yet delivered when Ctrl-Z's handler makes its stop is discarded by
//   it. SIGTSTP's own action has no such window; catching it brings one.
//
// Windows has a file of its own (console_windows.cpp): this one compiles to
// nothing there, so that every file of src/ can be built on either.
#ifndef _WIN32
#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "tasto.h"

namespace {

const char invito[] = "Premere un tasto per continuare . . . ";
// back to the start of the line, erase it: the prompt again, in place
const char a_capo_riga[] = "\r\033[K";

// how long each further byte of a key may take to follow the one before it
const suseconds_t attesa_del_resto_us = 100000; // 100 ms

// All that the pause holds; who writes it is in the note at the top.
struct Stato {
    // The person's settings are still to be put back, so the handlers may
    // touch the terminal. Cleared once they are put back for good, so that a
    // stop or continue in the instant before alla_fine()'s signal ends us
    // changes nothing more.
    volatile sig_atomic_t da_rimettere;
    volatile sig_atomic_t continuato;  // continued since the wait for a byte began
    volatile sig_atomic_t sospendendo; // Ctrl-Z's handler is stopping the job
    volatile sig_atomic_t ripreso;     // ... and a continue came meanwhile
    int terminale;                     // where it waits
    bool muto;                         // a dumb terminal: no escape sequences
    bool fermata_vista;                // stopped by Ctrl-Z, the person's settings put back first
    struct termios della_persona;      // the person's settings, put back at the end
    struct termios della_pausa;        // the pause's own, as the terminal took them
    sigset_t maschera;                 // the signal mask it found, given back as it was
    struct sigaction precedenti[NSIG]; // the handlers it found
    bool catturato[NSIG];              // which of them it replaced
};
Stato stato;

// How the key is taken: not at all (the terminal refused the pause's mode),
// one key as it comes, or a whole line (the terminal stayed in line mode).
enum class Attesa { nessuna, tasto, riga };

// A terminal that takes no escape sequences, by the usual convention.
bool terminale_muto()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// --- The pause's steps ------------------------------------------------------

// The steps of a pause, in the order it takes them.
int il_terminale(bool& aperto);
bool prendi_il_terminale(int fd, Attesa& attesa);
void aspetta_un_tasto(int fd, Attesa attesa);
void rendi_il_terminale();

} // namespace

void pulisci_schermo()
{
    // a file, a pipe or a dumb terminal gets no escape sequences;
    // cursor home, clear the screen, clear the scrollback
    if (isatty(STDOUT_FILENO) == 1 && !terminale_muto())
        std::cout << "\033[H\033[2J\033[3J" << std::flush;
}

void pausa()
{
    std::cout.flush();
    bool aperto = false;
    const int fd = il_terminale(aperto);
    if (fd < 0)
        return; // no terminal: a pause that cannot run
    Attesa attesa = Attesa::nessuna;
    if (prendi_il_terminale(fd, attesa)) {
        aspetta_un_tasto(fd, attesa);
        rendi_il_terminale();
    }
    if (aperto)
        close(fd);
}

namespace {

// --- The settings -----------------------------------------------------------

// Sets the terminal; again if a stop and a continue interrupt the call.
bool imposta(const struct termios& impostazioni)
{
    for (;;) {
        if (tcsetattr(stato.terminale, TCSANOW, &impostazioni) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Writes all of `testo`, unless the terminal has gone.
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

// Whether we may set the terminal now: we are its foreground job, or it is
// not our controlling terminal, so we are no job of it. Set from the
// background, it would stop us (SIGTTOU).
bool impostabile()
{
    const pid_t primo_piano = tcgetpgrp(stato.terminale);
    return primo_piano == getpgrp() || (primo_piano < 0 && errno == ENOTTY);
}

// The flags the pause's mode turns off: one key as it comes, not shown;
// Ctrl-S and Ctrl-Q are keys too, and so are Ctrl-V and Ctrl-O, which BSD
// terminals take for themselves.
const tcflag_t locali_della_pausa = ICANON | ECHO | IEXTEN;
const tcflag_t ingresso_della_pausa = IXON;

// The pause's mode, made from the person's settings.
struct termios modo_pausa(struct termios t)
{
    t.c_lflag &= ~locali_della_pausa;
    t.c_iflag &= ~ingresso_della_pausa;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// Puts the pause's mode on and reads back what the terminal took: a driver
// may refuse part of a change and still report success.
bool entra_nel_modo_pausa()
{
    if (!imposta(stato.della_pausa))
        return false;
    tcgetattr(stato.terminale, &stato.della_pausa);
    return true;
}

// Puts the person's settings back, if the terminal is ours; true if it did.
bool rendi_le_impostazioni() { return impostabile() && imposta(stato.della_persona); }

// Puts the person's settings back for the last time: no handler touches
// the terminal after.
void rendi_le_impostazioni_per_sempre()
{
    if (stato.da_rimettere != 0) {
        stato.da_rimettere = 0;
        rendi_le_impostazioni();
    }
}

// --- The signals ------------------------------------------------------------

extern "C" void alla_fine(int segnale);
extern "C" void alla_sospensione(int segnale);
extern "C" void alla_ripresa(int segnale);

// The handler of each signal: none for those that cannot be caught or
// whose own action leaves the terminal alone.
using Gestore = void (*)(int);
Gestore gestore_di(int segnale)
{
    switch (segnale) {
    case SIGTSTP:
        return alla_sospensione;
    case SIGCONT:
        return alla_ripresa;
    case SIGKILL:
    case SIGSTOP:
    case SIGTTIN: // read from the background: the shell's terminal is untouched
    case SIGTTOU:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
#ifdef SIGINFO
    case SIGINFO: // BSD's Ctrl-T
#endif
#if defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) ||   \
    defined(__DragonFly__)
    case SIGIO: // ignored there by its own action; on Linux it ends a program
#endif
        return nullptr;
    default:
        return alla_fine;
    }
}

// The signals that have a handler.
sigset_t tutti_i_gestiti()
{
    sigset_t insieme;
    sigemptyset(&insieme);
    for (int segnale = 1; segnale < NSIG; segnale++)
        if (gestore_di(segnale) != nullptr)
            sigaddset(&insieme, segnale);
    return insieme;
}

// Puts the handlers in place, each blocking the others, and keeps those found.
void cattura_segnali(const sigset_t& gestiti)
{
    for (int segnale = 1; segnale < NSIG; segnale++) {
        stato.catturato[segnale] = false;
        const Gestore gestore = gestore_di(segnale);
        // the C library keeps some for itself: those cannot be asked about
        if (gestore == nullptr || sigaction(segnale, nullptr, &stato.precedenti[segnale]) != 0)
            continue;
        // an ignored signal stays ignored (nohup, say); a continue continues
        // us whether or not it is ignored
        if (stato.precedenti[segnale].sa_handler == SIG_IGN && segnale != SIGCONT)
            continue;
        struct sigaction nuova = {};
        nuova.sa_handler = gestore;
        nuova.sa_mask = gestiti;
        nuova.sa_flags = SA_RESTART;
        stato.catturato[segnale] = sigaction(segnale, &nuova, nullptr) == 0;
    }
}

// Puts back the handlers found.
void rendi_i_gestori()
{
    for (int segnale = 1; segnale < NSIG; segnale++)
        if (stato.catturato[segnale])
            sigaction(segnale, &stato.precedenti[segnale], nullptr);
}

// --- Taking the terminal and giving it back ---------------------------------

// In the background, waits stopped (SIGTTOU) until fg, so the settings taken
// are those the shell gives its foreground jobs, not its line editor's.
void aspetta_il_primo_piano()
{
    // SIGTTOU ignored or blocked would let the call take the terminal from
    // the shell instead of waiting: its own action for the while
    struct sigaction predefinita = {};
    struct sigaction prima = {};
    predefinita.sa_handler = SIG_DFL;
    sigaction(SIGTTOU, &predefinita, &prima);
    sigset_t solo_ttou;
    sigset_t maschera;
    sigemptyset(&solo_ttou);
    sigaddset(&solo_ttou, SIGTTOU);
    sigprocmask(SIG_UNBLOCK, &solo_ttou, &maschera);
    while (!impostabile() && tcsetpgrp(stato.terminale, getpgrp()) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &maschera, nullptr);
    sigaction(SIGTTOU, &prima, nullptr);
}

// Where the person types the key: the terminal itself, never standard
// input's buffer; with no controlling terminal (setsid), a standard input
// that is a terminal. -1 where there is none; `aperto`: opened here.
int il_terminale(bool& aperto)
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && isatty(fd) != 1) { // a sandbox's /dev/null, say
        close(fd);
        fd = -1;
    }
    aperto = fd >= 0;
    if (!aperto && isatty(STDIN_FILENO) == 1)
        fd = STDIN_FILENO;
    return fd;
}

// Takes the terminal, if it is ours: keeps the person's settings, puts the
// handlers in place and the pause's mode on, and shows the prompt. False,
// with nothing changed, where it is not (a job left in the background by a
// script that has ended).
bool prendi_il_terminale(int fd, Attesa& attesa)
{
    stato.terminale = fd;
    stato.muto = terminale_muto();
    aspetta_il_primo_piano();

    const sigset_t gestiti = tutti_i_gestiti();
    sigprocmask(SIG_BLOCK, &gestiti, &stato.maschera); // no stop finds it half set
    if (!impostabile() || tcgetattr(fd, &stato.della_persona) != 0) {
        sigprocmask(SIG_SETMASK, &stato.maschera, nullptr);
        return false;
    }
    cattura_segnali(gestiti);
    stato.della_pausa = modo_pausa(stato.della_persona);
    stato.fermata_vista = false;
    stato.da_rimettere = 1;
    attesa = !entra_nel_modo_pausa()                     ? Attesa::nessuna
             : (stato.della_pausa.c_lflag & ICANON) != 0 ? Attesa::riga
                                                         : Attesa::tasto;
    // after the switch: flow control off lets a Ctrl-S typed earlier no
    // longer hold the prompt back
    scrivi(fd, invito, sizeof invito - 1);
    // the wait hears what came meanwhile, and a continue even where a
    // launcher left SIGCONT blocked
    sigset_t per_l_attesa = stato.maschera;
    sigdelset(&per_l_attesa, SIGCONT);
    sigprocmask(SIG_SETMASK, &per_l_attesa, nullptr);
    return true;
}

// Gives back all that prendi_il_terminale() took, the signal mask last;
// then ends the prompt's line.
void rendi_il_terminale()
{
    const sigset_t gestiti = tutti_i_gestiti();
    sigprocmask(SIG_BLOCK, &gestiti, nullptr);
    rendi_le_impostazioni_per_sempre();
    rendi_i_gestori();
    sigprocmask(SIG_SETMASK, &stato.maschera, nullptr); // what came meanwhile takes its course
    scrivi(stato.terminale, "\n", 1);
}

// --- The wait for a key -----------------------------------------------------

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

// Where poll() cannot wait on a terminal (macOS): whether bytes arrive
// within the wait, looked at every few milliseconds.
int guarda_la_coda(int fd)
{
    const suseconds_t passo_us = 5000;
    for (suseconds_t atteso_us = 0; atteso_us < attesa_del_resto_us; atteso_us += passo_us) {
        int in_coda = 0;
        if (ioctl(fd, FIONREAD, &in_coda) != 0)
            return -1;
        if (in_coda > 0)
            return 1;
        const struct timespec passo = {0, passo_us * 1000};
        if (nanosleep(&passo, nullptr) != 0)
            return -1; // interrupted: the caller waits again
    }
    return 0;
}

// Waits for the terminal to have a byte to read: 1 if it has, 0 if the wait
// ran out, -1 on an error. select(), not poll(): macOS's poll() does not
// wait on terminals.
int pronto(int fd)
{
    if (fd >= FD_SETSIZE) {
        // beyond what select() can watch (a parent that leaked descriptors)
        struct pollfd attesa = {fd, POLLIN, 0};
        const int n = poll(&attesa, 1, static_cast<int>(attesa_del_resto_us / 1000));
        if (n > 0 && (attesa.revents & POLLNVAL) != 0)
            return guarda_la_coda(fd);
        return n > 0 && (attesa.revents & (POLLIN | POLLHUP | POLLERR)) == 0 ? 0 : n;
    }
    fd_set pronti;
    FD_ZERO(&pronti);
    FD_SET(fd, &pronti);
    struct timeval attesa = {};
    attesa.tv_usec = attesa_del_resto_us;
    return select(fd + 1, &pronti, nullptr, nullptr, &attesa);
}

// Whether another byte of the same key is there, or arrives in time. After a
// stop the wait starts again: what was typed meanwhile is part of the key.
bool segue(int fd)
{
    for (;;) {
        stato.continuato = 0;
        const int n = pronto(fd);
        if (stato.continuato == 0 && (n >= 0 || errno != EINTR))
            return n > 0;
    }
}

// The next byte of the key from the terminal `*da_dove`, if it comes in time.
bool byte_seguente(unsigned char& byte, void* da_dove)
{
    const int fd = *static_cast<int*>(da_dove);
    return segue(fd) && leggi_byte(fd, byte);
}

// A terminal that would not leave canonical mode hands over whole lines:
// the key is the line, taken whole so none of it reaches the next answer.
// One read gives at most one line; a full buffer may hold only its start.
void leggi_riga(int fd)
{
    char riga[4096];
    for (;;) {
        const ssize_t n = read(fd, riga, sizeof riga);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < static_cast<ssize_t>(sizeof riga) || riga[n - 1] == '\n')
            return;
    }
}

// Takes one whole key, so that none of its bytes is left for the program;
// a whole line where the terminal stayed canonical.
void aspetta_un_tasto(int fd, Attesa attesa)
{
    if (attesa == Attesa::riga) {
        leggi_riga(fd);
        return;
    }
    unsigned char primo = 0;
    if (attesa == Attesa::tasto && leggi_byte(fd, primo))
        resto_del_tasto(primo, byte_seguente, &fd);
}

// --- Stops and continues, and the end by a signal ---------------------------

// How many of the flags are set.
int quanti(tcflag_t flag)
{
    int n = 0;
    for (; flag != 0; flag &= flag - 1)
        n++;
    return n;
}

// After a stop nobody saw: whether our mode is still on, by the rule in the
// note at the top. VMIN and VTIME are no sign of it: they mean nothing in
// line mode, so a change to them is the person's.
bool ancora_nel_modo_pausa(const struct termios& t)
{
    // what the pause turned off, as the terminal took it
    const tcflag_t locali =
        stato.della_persona.c_lflag & ~stato.della_pausa.c_lflag & locali_della_pausa;
    const tcflag_t ingresso =
        stato.della_persona.c_iflag & ~stato.della_pausa.c_iflag & ingresso_della_pausa;
    const tcflag_t di_riga = locali & (ICANON | IEXTEN);
    const int ancora_spenti =
        quanti(locali & ~di_riga & ~t.c_lflag) + quanti(ingresso & ~t.c_iflag);
    const bool tornato_qualcosa = (locali & t.c_lflag) != 0 || (ingresso & t.c_iflag) != 0;
    const bool come_da_una_shell =
        (t.c_lflag & di_riga) == di_riga && ancora_spenti <= 1 && tornato_qualcosa;
    return !come_da_una_shell;
}

// `base` with the fields that went from `prima` to `dopo` changed as they did.
struct termios con_i_cambiamenti(struct termios base, const struct termios& prima,
                                 const struct termios& dopo)
{
    auto campo = [](tcflag_t b, tcflag_t p, tcflag_t d) { return b ^ ((b ^ d) & (p ^ d)); };
    base.c_iflag = campo(base.c_iflag, prima.c_iflag, dopo.c_iflag);
    base.c_oflag = campo(base.c_oflag, prima.c_oflag, dopo.c_oflag);
    base.c_cflag = campo(base.c_cflag, prima.c_cflag, dopo.c_cflag);
    base.c_lflag = campo(base.c_lflag, prima.c_lflag, dopo.c_lflag);
    for (std::size_t i = 0; i < NCCS; i++)
        if (prima.c_cc[i] != dopo.c_cc[i])
            base.c_cc[i] = dopo.c_cc[i];
    if (cfgetispeed(&prima) != cfgetispeed(&dopo))
        cfsetispeed(&base, cfgetispeed(&dopo));
    if (cfgetospeed(&prima) != cfgetospeed(&dopo))
        cfsetospeed(&base, cfgetospeed(&dopo));
    return base;
}

// After a continue in the foreground: the settings found become the
// person's, or, our mode still on, bring their changes to the person's
// (the note at the top says which); then the pause's mode goes on again.
void dopo_la_ripresa()
{
    struct termios adesso;
    if (tcgetattr(stato.terminale, &adesso) == 0) {
        if (!stato.fermata_vista && ancora_nel_modo_pausa(adesso))
            stato.della_persona = con_i_cambiamenti(stato.della_persona, stato.della_pausa, adesso);
        else
            stato.della_persona = adesso;
        stato.della_pausa = modo_pausa(stato.della_persona);
    }
    stato.fermata_vista = false;
    entra_nel_modo_pausa();
    stato.continuato = 1;
}

// A signal whose own action ends the program: the person's settings back,
// then the end by the same signal.
extern "C" void alla_fine(int segnale)
{
    const int errno_salvato = errno; // should the signal let us go on after all
    rendi_le_impostazioni_per_sempre();
    // End by the same signal, as the program would have without us: it is
    // blocked in here, so the end comes as this handler returns.
    struct sigaction predefinita = {};
    predefinita.sa_handler = SIG_DFL;
    sigaction(segnale, &predefinita, nullptr);
    (void)raise(segnale);
    // cppcheck-suppress unreachableCode ; raise returns: the signal is blocked
    errno = errno_salvato;
}

// After any continue: in the foreground, the pause's mode again and the
// prompt written again over its line, which the shell may have written on.
// In the background, nothing: the next read stops us (SIGTTIN) until fg
// brings us here again.
void riprendi()
{
    if (stato.da_rimettere != 0 && impostabile()) {
        dopo_la_ripresa();
        if (stato.muto)
            scrivi(stato.terminale, "\r", 1);
        else
            scrivi(stato.terminale, a_capo_riga, sizeof a_capo_riga - 1);
        scrivi(stato.terminale, invito, sizeof invito - 1);
    }
}

// Ctrl-Z: the person's settings back, then the stop the shell expects; once
// continued, the pause's mode again.
extern "C" void alla_sospensione(int /*segnale*/)
{
    const int errno_salvato = errno;
    // stopped, the terminal is the shell's; in the background it already
    // is, and a Ctrl-Z seen before still holds
    if (stato.da_rimettere != 0 && rendi_le_impostazioni())
        stato.fermata_vista = true;

    // Stop as SIGTSTP's own action would, so the shell sees Ctrl-Z, with
    // SIGCONT let through meanwhile and only noted (alla_ripresa()). A
    // continue before our stop (after a SIGSTOP, say, or sent right after
    // us) means none of our own, or the person would need fg twice. Making
    // a stop discards a pending continue, and a continue a pending stop: so
    // the stop is made pending first (SIGTSTP blocked in here, and kill(),
    // not raise(), which holds every signal back around it), then dropped
    // if a continue came, else let through: it takes place inside
    // sigprocmask, which returns once we are continued.
    sigset_t solo_tstp;
    sigset_t solo_cont;
    sigemptyset(&solo_tstp);
    sigaddset(&solo_tstp, SIGTSTP);
    sigemptyset(&solo_cont);
    sigaddset(&solo_cont, SIGCONT);
    struct sigaction nostra = {};
    struct sigaction predefinita = {};
    struct sigaction ignorato = {};
    predefinita.sa_handler = SIG_DFL;
    ignorato.sa_handler = SIG_IGN;
    stato.ripreso = 0;
    stato.sospendendo = 1;
    sigprocmask(SIG_UNBLOCK, &solo_cont, nullptr); // one waiting comes in now
    sigaction(SIGTSTP, &predefinita, &nostra);
    if (stato.ripreso == 0)
        kill(getpid(), SIGTSTP);
    if (stato.ripreso == 0) {
        sigprocmask(SIG_UNBLOCK, &solo_tstp, nullptr);
        sigprocmask(SIG_BLOCK, &solo_tstp, nullptr);
    } else {
        sigaction(SIGTSTP, &ignorato, nullptr); // a stop still pending, dropped
    }
    sigprocmask(SIG_BLOCK, &solo_cont, nullptr);
    stato.sospendendo = 0;
    sigaction(SIGTSTP, &nostra, nullptr);

    // Continued: wait as before; an orphaned job, which never stops, goes
    // on waiting too.
    if (stato.ripreso != 0)
        riprendi();
    else if (stato.da_rimettere != 0 && impostabile())
        dopo_la_ripresa();
    errno = errno_salvato;
}

// SIGCONT, after any stop: only noted while Ctrl-Z's handler stops the job,
// which then goes on as below itself.
extern "C" void alla_ripresa(int /*segnale*/)
{
    const int errno_salvato = errno;
    if (stato.sospendendo != 0)
        stato.ripreso = 1;
    else
        riprendi();
    errno = errno_salvato;
}

} // namespace

#endif // _WIN32
