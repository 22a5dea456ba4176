// Stops and job control at the pause: Ctrl-Z, SIGSTOP, the background and
// fg, settings changed meanwhile, a stop at every call of the pause made to
// happen, a job started in the background, an orphaned one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "alla_pausa.h"
#include "dialogo.h"
#include "esecuzione.h"
#include "terminale.h"

namespace {

// Stopped at the pause and continued, as a shell does it: whatever the
// stop, back in the foreground the pause shows its prompt again, waits with
// its own settings, and one key ends it. A stop it can see (Ctrl-Z) leaves
// the terminal as the pause found it; continued in the background, it leaves
// the terminal alone, the shell's, and stops as soon as it reads (SIGTTIN),
// or, with SIGTTIN ignored, runs through to its end. A stopped job sent a
// signal and then SIGCONT, as `kill %1` does, ends by that signal at once,
// the shell's settings untouched. Settings the person makes while the job is
// stopped, at the shell or from another terminal, are the ones it then waits
// from and puts back; a continue with no stop changes none. A terminal that
// keeps a flag fixed changes nothing of this.
enum class Azione {
    ctrl_z,
    sigstop,
    sigtstp,
    sigttin,
    sigcont,
    in_sfondo,
    in_primo_piano,
    stty,
    stty_senza_eco,
    altro_in_primo_piano, // the shell gives the terminal to another job
    intr_altrove,         // stty intr ^X from another terminal
    isig_altrove,         // stty -isig from another terminal
    velocita_altrove,     // stty 9600 from another terminal
    min_altrove,          // stty min 0 from another terminal
    time_altrove,         // stty time 5 from another terminal
    echo_altrove,         // stty echo from another terminal, the pause's other flags left off
    icanon_altrove,       // stty icanon, likewise
    iexten_altrove,       // stty iexten, likewise
    ixon_altrove,         // stty ixon, likewise
    senza_eco_altrove,    // the person's settings put back whole but with -echo, from elsewhere
    ridato,               // the terminal handed back as it is, and a continue
    sblocco,              // the lock on the terminal's flags lifted, from elsewhere
    // No move, but what the pause must then take the settings for, where
    // flags cannot tell: the found ones for the person's, flow control or
    // echo off as found; or the pause's own, the person's -echo -ixon lost
    resta_senza_ixon,
    resta_senza_eco,
    tornano_eco_e_ixon
};

// What each change from another terminal does to the settings it finds.
void cambia_altrove(Azione azione, struct termios& t)
{
    switch (azione) {
    case Azione::intr_altrove:
        t.c_cc[VINTR] = 0x18;
        break;
    case Azione::isig_altrove:
        t.c_lflag &= static_cast<tcflag_t>(~ISIG);
        break;
    case Azione::velocita_altrove:
        if (cfsetispeed(&t, B9600) != 0 || cfsetospeed(&t, B9600) != 0)
            FAIL() << "no 9600 baud";
        break;
    case Azione::min_altrove:
        t.c_cc[VMIN] = 0;
        break;
    case Azione::time_altrove:
        t.c_cc[VTIME] = 5;
        break;
    case Azione::echo_altrove:
        t.c_lflag |= ECHO;
        break;
    case Azione::icanon_altrove:
        t.c_lflag |= ICANON;
        break;
    case Azione::iexten_altrove:
        t.c_lflag |= IEXTEN;
        break;
    case Azione::ixon_altrove:
        t.c_iflag |= IXON;
        break;
    default:
        FAIL() << "not a change from another terminal";
    }
}

// One thing done to the job, and the stop it brings, if any.
struct Mossa {
    Azione azione;
    std::optional<int> fermata = std::nullopt;
};

struct Fermata {
    std::string nome;
    std::vector<Mossa> mosse;
    int fine = 0; // sent with SIGCONT after the steps; or 0: a key ends the pause
    Opzioni opzioni = {};
    std::string tasto = "\r";   // the key that ends the pause
    bool fino_in_fondo = false; // no key: it runs to its end by itself

    // The table's rows name what they change from the above.
    Fermata poi_il_segnale(int segnale) const
    {
        Fermata f = *this;
        f.fine = segnale;
        return f;
    }
    Fermata avviata(const Opzioni& o) const
    {
        Fermata f = *this;
        f.opzioni = o;
        return f;
    }
    Fermata col_tasto(const std::string& t) const
    {
        Fermata f = *this;
        f.tasto = t;
        return f;
    }
    Fermata senza_tasto() const
    {
        Fermata f = *this;
        f.fino_in_fondo = true;
        return f;
    }
};

void PrintTo(const Fermata& f, std::ostream* os) { *os << f.nome; }

class LaPausa : public testing::TestWithParam<Fermata> {};

TEST_P(LaPausa, RiprendeComePrima)
{
    const Fermata& f = GetParam();
    std::optional<struct termios> fissate = f.opzioni.fissate;
    if (const std::string perche = non_avviabile(f.opzioni); !perche.empty())
        GTEST_SKIP() << perche;
    Terminale t(f.opzioni);
    PrevistoDaContatti s;
    struct termios prima = t.impostazioni();
    // the signal mask it starts with, as it waits for its first answer
    s.programma_fino_a(tappe()[0].first);
    t.aspetta(s.atteso(), Lettura::input);
    const pid_t programma = t.del_programma();
    const auto all_avvio = segnali_bloccati(programma);
    fino_alla_pausa(t, s);
    EXPECT_TRUE(stesse_impostazioni(alla_pausa(prima, fissate), t.impostazioni()));

    for (const auto& [azione, fermata] : f.mosse) {
        bool alla_pausa_adesso = true; // in the foreground, waiting for its key
        struct termios altrove = t.impostazioni();
        switch (azione) {
        case Azione::ctrl_z:
            t.digita("\x1a");
            break;
        case Azione::sigstop:
            kill(programma, SIGSTOP);
            break;
        case Azione::sigtstp:
            kill(programma, SIGTSTP);
            break;
        case Azione::sigttin:
            kill(programma, SIGTTIN);
            break;
        case Azione::sigcont:
            kill(programma, SIGCONT);
            s.ripresa();
            break;
        case Azione::stty:
            t.stty();
            prima = come_le_prende(dopo_stty(prima), prima, fissate);
            continue; // the job is still stopped
        case Azione::stty_senza_eco:
            t.stty_senza_eco();
            prima = senza_eco(prima);
            continue;
        case Azione::intr_altrove:
        case Azione::isig_altrove:
        case Azione::velocita_altrove:
        case Azione::min_altrove:
        case Azione::time_altrove:
        case Azione::echo_altrove:
        case Azione::icanon_altrove:
        case Azione::iexten_altrove:
        case Azione::ixon_altrove:
            for (struct termios* cambiate : {&altrove, &prima})
                cambia_altrove(azione, *cambiate);
            if (HasFatalFailure())
                return;
            t.imposta(altrove);
            continue; // the job is still stopped
        case Azione::senza_eco_altrove:
            prima = senza_eco(prima);
            t.imposta(prima);
            continue; // the job is still stopped
        case Azione::sblocco:
            t.sblocca();
            fissate.reset();
            continue;
        case Azione::in_sfondo:
            t.in_sfondo();
            alla_pausa_adesso = false;
            break;
        case Azione::in_primo_piano:
            t.in_primo_piano();
            s.ripresa();
            break;
        case Azione::altro_in_primo_piano:
            t.altro_in_primo_piano();
            break;
        case Azione::ridato:
            t.ridai_il_terminale();
            s.ripresa();
            break;
        case Azione::resta_senza_ixon:
            prima.c_iflag &= static_cast<tcflag_t>(~IXON);
            continue;
        case Azione::resta_senza_eco:
            prima.c_lflag &= static_cast<tcflag_t>(~ECHO);
            continue;
        case Azione::tornano_eco_e_ixon:
            prima.c_lflag |= ECHO;
            prima.c_iflag |= IXON;
            continue;
        }
        if (!fermata) {
            if (!alla_pausa_adesso)
                continue;
            t.aspetta(s.atteso(), Lettura::pausa);
            EXPECT_TRUE(stesse_impostazioni(alla_pausa(prima, fissate), t.impostazioni()))
                << "not the pause's settings";
            continue;
        }
        const int stato = t.aspetta_evento();
        ASSERT_TRUE(WIFSTOPPED(stato));
        EXPECT_EQ(WSTOPSIG(stato), *fermata);
        if (azione == Azione::ctrl_z) {
            EXPECT_TRUE(stesse_impostazioni(prima, t.all_evento())) << "stopped with echo off";
        }
        if (azione == Azione::in_sfondo) {
            EXPECT_TRUE(stesse_impostazioni(da_editor(prima), t.all_evento()))
                << "changed the terminal from the background";
        }
    }

    if (f.fino_in_fondo) {
        atteso_zero(t);
        EXPECT_TRUE(stesse_impostazioni(da_editor(prima), t.impostazioni()))
            << "changed the terminal from the background";
        return;
    }
    if (const int fine = f.fine) {
        kill(-t.pid(), fine);
        kill(-t.pid(), SIGCONT);
        const auto attimo = static_cast<int>(un_attimo().count());
        const std::optional<int> stato = t.evento(attimo);
        ASSERT_TRUE(stato.has_value()) << "still there " << attimo << " ms later";
        ASSERT_TRUE(WIFSIGNALED(*stato)) << (WIFSTOPPED(*stato) ? "stopped again" : "ended");
        EXPECT_EQ(WTERMSIG(*stato), fine);
        EXPECT_TRUE(stesse_impostazioni(da_editor(prima), t.impostazioni()))
            << "changed the shell's settings";
        EXPECT_EQ(t.ricevuto(), s.atteso());
        return;
    }

    premi(t, s, f.tasto);
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
    if (all_avvio) {
        EXPECT_EQ(segnali_bloccati(programma), all_avvio) << "the signal mask is not given back";
    }
    // nothing of the key is left for the next answer
    if ((prima.c_lflag & ECHO) != 0) {
        digita_nome19(t, {&s});
    } else { // typed unseen
        t.digita(nome19 + "\n");
        s.programma_fino_a("cognome 1");
    }
    t.aspetta(s.atteso(), Lettura::input);
}

const Azione ctrl_z = Azione::ctrl_z, sigstop = Azione::sigstop, sigtstp = Azione::sigtstp,
             sigttin = Azione::sigttin, sigcont = Azione::sigcont, bg = Azione::in_sfondo,
             fg = Azione::in_primo_piano, stty = Azione::stty,
             stty_senza_eco = Azione::stty_senza_eco, altro = Azione::altro_in_primo_piano,
             intr_altrove = Azione::intr_altrove, isig_altrove = Azione::isig_altrove,
             velocita_altrove = Azione::velocita_altrove, min_altrove = Azione::min_altrove,
             time_altrove = Azione::time_altrove, echo_altrove = Azione::echo_altrove,
             icanon_altrove = Azione::icanon_altrove, iexten_altrove = Azione::iexten_altrove,
             ixon_altrove = Azione::ixon_altrove, senza_eco_altrove = Azione::senza_eco_altrove,
             ridato = Azione::ridato, sblocco = Azione::sblocco,
             resta_senza_ixon = Azione::resta_senza_ixon, resta_senza_eco = Azione::resta_senza_eco,
             tornano_eco_e_ixon = Azione::tornano_eco_e_ixon;
const Opzioni script = Opzioni().come_in_uno_script();

INSTANTIATE_TEST_SUITE_P(
    Fermate, LaPausa,
    testing::Values(
        Fermata{"ctrl_z", {{ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"due_volte_ctrl_z", {{ctrl_z, SIGTSTP}, {fg}, {ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"sigstop", {{sigstop, SIGSTOP}, {fg}}},
        Fermata{"sigttin", {{sigttin, SIGTTIN}, {fg}}},
        Fermata{"ctrl_z_bg_fg", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}, {fg}}},
        Fermata{"sigstop_bg_fg", {{sigstop, SIGSTOP}, {bg, SIGTTIN}, {fg}}},
        Fermata{"ctrl_z_term", {{ctrl_z, SIGTSTP}}}.poi_il_segnale(SIGTERM),
        Fermata{"ctrl_z_hup", {{ctrl_z, SIGTSTP}}}.poi_il_segnale(SIGHUP),
        Fermata{"ctrl_z_bg_term", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}}}.poi_il_segnale(SIGTERM),
        Fermata{"ctrl_z_bg_hup", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}}}.poi_il_segnale(SIGHUP),
        Fermata{"sigstop_term", {{sigstop, SIGSTOP}}}.poi_il_segnale(SIGTERM),
        Fermata{"sigcont", {{sigcont}}},
        Fermata{"ctrl_z_stty_fg", {{ctrl_z, SIGTSTP}, {stty}, {fg}, {ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"sigstop_stty_fg", {{sigstop, SIGSTOP}, {stty}, {fg}}},
        // after Ctrl-Z, what the shell gives back is the person's whole, even
        // with half the pause's flags still off: here echo and flow control
        Fermata{"ctrl_z_stty_senza_eco_fg", {{ctrl_z, SIGTSTP}, {stty}, {stty_senza_eco}, {fg}}},
        Fermata{"sigstop_fg_sigcont_ignorato", {{sigstop, SIGSTOP}, {fg}}}.avviata(
            Opzioni().ignorando(SIGCONT)),
        // started with SIGCONT blocked, as a launcher may leave it: the pause
        // still hears it continue
        Fermata{"sigstop_fg_sigcont_bloccato", {{sigstop, SIGSTOP}, {fg}}}.avviata(
            Opzioni().bloccando(SIGCONT)),
        Fermata{"ctrl_z_fg_sigcont_bloccato", {{ctrl_z, SIGTSTP}, {fg}}}.avviata(
            Opzioni().bloccando(SIGCONT)),
        // the mask looked at is the program's, not that of the shell it runs under
        Fermata{"sotto_una_shell", {{sigcont}}}.avviata(Opzioni().sotto({"/bin/sh", "-c",
                                                                         "\"$0\" \"$@\"; :"})),
        // stopped and continued by a parent that leaves the terminal alone:
        // Ctrl-C, no longer the terminal's interrupt, is a key like any other
        Fermata{"sigstop_intr_altrove", {{sigstop, SIGSTOP}, {intr_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script())
            .col_tasto("\x03"),
        Fermata{"sigstop_isig_altrove", {{sigstop, SIGSTOP}, {isig_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script())
            .col_tasto("\x03"),
        Fermata{"sigstop_velocita_altrove", {{sigstop, SIGSTOP}, {velocita_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script()),
        // the control fields too, though they mean nothing in line mode
        Fermata{"sigstop_min_altrove", {{sigstop, SIGSTOP}, {min_altrove}, {sigcont}}}.avviata(
            Opzioni().come_in_uno_script()),
        Fermata{"sigstop_time_altrove", {{sigstop, SIGSTOP}, {time_altrove}, {sigcont}}}.avviata(
            Opzioni().come_in_uno_script()),
        // After a stop it did not see, the rule in the note at the top of
        // src/console_posix.cpp says whose the settings found are; the rows
        // from here to the locked terminals' show each of its clauses.
        // One of the pause's own flags turned back on from elsewhere, the
        // rest of its mode left: still the pause's mode, not the person's
        Fermata{"sigstop_echo_altrove", {{sigstop, SIGSTOP}, {echo_altrove}, {sigcont}}}.avviata(
            Opzioni().come_in_uno_script()),
        Fermata{"sigstop_icanon_altrove", {{sigstop, SIGSTOP}, {icanon_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script()),
        Fermata{"sigstop_iexten_altrove", {{sigstop, SIGSTOP}, {iexten_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script()),
        Fermata{"sigstop_ixon_altrove", {{sigstop, SIGSTOP}, {ixon_altrove}, {sigcont}}}.avviata(
            Opzioni().come_in_uno_script()),
        // ... while the person's own settings put back whole, as a shell does
        // after `stty -echo` typed there, are theirs, echo off
        Fermata{"sigstop_senza_eco_altrove", {{sigstop, SIGSTOP}, {senza_eco_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script()),
        // Still the pause's mode while line mode or its extensions are off,
        // however many of its other flags are back: no shell leaves those
        // off. Two flags back, and three.
        Fermata{"sigstop_echo_icanon_altrove",
                {{sigstop, SIGSTOP}, {echo_altrove}, {icanon_altrove}, {sigcont}}}
            .avviata(script),
        Fermata{"sigstop_echo_iexten_ixon_altrove",
                {{sigstop, SIGSTOP}, {echo_altrove}, {iexten_altrove}, {ixon_altrove}, {sigcont}}}
            .avviata(script),
        Fermata{"sigstop_echo_icanon_ixon_altrove",
                {{sigstop, SIGSTOP}, {echo_altrove}, {icanon_altrove}, {ixon_altrove}, {sigcont}}}
            .avviata(script),
        // Line mode and its extensions back, and just one other flag still
        // off, could be a shell's: taken for the person's, that flag off
        Fermata{"sigstop_echo_icanon_iexten_altrove",
                {{sigstop, SIGSTOP},
                 {echo_altrove},
                 {icanon_altrove},
                 {iexten_altrove},
                 {resta_senza_ixon},
                 {sigcont}}}
            .avviata(script),
        Fermata{"sigstop_icanon_iexten_ixon_altrove",
                {{sigstop, SIGSTOP},
                 {icanon_altrove},
                 {iexten_altrove},
                 {ixon_altrove},
                 {resta_senza_eco},
                 {sigcont}}}
            .avviata(script),
        // ... where the two left off, -echo -ixon typed at the shell, are
        // taken for the pause's: lost, the terminal usable
        Fermata{"sigstop_stty_senza_eco_fg",
                {{sigstop, SIGSTOP}, {stty}, {stty_senza_eco}, {fg}, {tornano_eco_e_ixon}}},
        // On a terminal that keeps one of the flags fixed, the pause turns off
        // the others: two of them back from elsewhere, line mode or its
        // extensions still off, leave its mode on
        Fermata{"sigstop_echo_iexten_altrove_ixon_fisso",
                {{sigstop, SIGSTOP}, {echo_altrove}, {iexten_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(IXON, 0).come_in_uno_script()),
        Fermata{"sigstop_echo_icanon_altrove_ixon_fisso",
                {{sigstop, SIGSTOP}, {echo_altrove}, {icanon_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(IXON, 0).come_in_uno_script()),
        Fermata{"sigstop_echo_ixon_altrove_icanon_fisso",
                {{sigstop, SIGSTOP}, {echo_altrove}, {ixon_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(0, ICANON).come_in_uno_script())
            .col_tasto("xyz\r"),
        Fermata{"sigstop_echo_ixon_altrove_iexten_fisso",
                {{sigstop, SIGSTOP}, {echo_altrove}, {ixon_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(0, IEXTEN).come_in_uno_script()),
        // the flags counted as the terminal took them: with two kept, echo
        // back alone is not the most of what the pause turned off
        Fermata{"sigstop_echo_altrove_ixon_iexten_fissi",
                {{sigstop, SIGSTOP}, {echo_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(IXON, IEXTEN).come_in_uno_script()),
        // Where the pause turned off neither line mode nor its extensions
        // (the terminal keeps them, and flow control), so echo alone, nothing
        // it turned off is back after a bare stop and continue: its mode is
        // still on, and the person's settings stay as they were
        Fermata{"sigstop_sigcont_icanon_iexten_ixon_fissi", {{sigstop, SIGSTOP}, {sigcont}}}
            .avviata(Opzioni().fissando(IXON, ICANON | IEXTEN).come_in_uno_script())
            .col_tasto("xyz\r"),
        // line mode's extensions needed back only where the pause turned them
        // off: the person's own -iexten, then -echo typed at the shell, kept
        Fermata{"sigstop_stty_senza_eco_fg_iexten_di_suo",
                {{sigstop, SIGSTOP}, {stty_senza_eco}, {fg}}}
            .avviata(Opzioni().senza_di_suo(0, IEXTEN)),
        // the flags counted as the terminal took them, not as asked: flow
        // control, kept on by a lock lifted while stopped, then off at the
        // shell with echo, is the person's; -echo kept too
        Fermata{"sigstop_sblocco_stty_senza_eco_fg_ixon_fisso",
                {{sigstop, SIGSTOP}, {sblocco}, {stty}, {stty_senza_eco}, {fg}}}
            .avviata(Opzioni().fissando(IXON, 0)),
        // what the pause turned off is what it found on: echo, off at the
        // shell after a Ctrl-Z, is not among them at the next stop
        Fermata{"ctrl_z_stty_senza_eco_fg_sigstop_stty_fg",
                {{ctrl_z, SIGTSTP}, {stty_senza_eco}, {fg}, {sigstop, SIGSTOP}, {stty}, {fg}}},
        // where the speeds are not among the flags, as on macOS
        Fermata{"sigstop_velocita_altrove_come_su_macos",
                {{sigstop, SIGSTOP}, {velocita_altrove}, {sigcont}}}
            .avviata(Opzioni().come_in_uno_script().come_su_macos()),
        // a SIGSTOP the instant after Ctrl-Z's handler put the person's
        // settings back: one stop, and one fg brings the pause back
        Fermata{"ctrl_z_sigstop_nel_gestore", {{ctrl_z, SIGSTOP}, {fg}}}.avviata(
            Opzioni()
                .col_programma(bersaglio.dinamico)
                .con_ambiente("LD_PRELOAD=" CONTATTI_FERMATA_NEL_GESTORE)),
        // in the background, the terminal is not its to put back
        Fermata{"altro_in_primo_piano_sigtstp", {{altro}, {sigtstp, SIGTSTP}, {fg}}},
        // ... so a stop there is one it did not see: handed back untouched,
        // the terminal still holds the pause's mode, not the person's
        Fermata{"altro_in_primo_piano_sigtstp_ridato", {{altro}, {sigtstp, SIGTSTP}, {ridato}}}
            .avviata(script),
        Fermata{"ctrl_z_bg_ttin_ignorato", {{ctrl_z, SIGTSTP}, {bg}}}
            // reading from the background fails instead of stopping it
            .avviata(Opzioni().ignorando(SIGTTIN))
            .senza_tasto(),
        Fermata{"ctrl_z_bg_tostop_ttou_ignorato", {{ctrl_z, SIGTSTP}, {bg}}}
            // and so does writing, on a terminal set `stty tostop`
            .avviata(Opzioni().ignorando(SIGTTIN).ignorando(SIGTTOU).con_tostop())
            .senza_tasto(),
        // a terminal that would not turn flow control off, or leave canonical
        // mode: the pause still waits, for a whole line then
        Fermata{"sigcont_ixon_fisso", {{sigcont}}}.avviata(Opzioni().fissando(IXON, 0)),
        Fermata{"sigcont_iexten_fisso", {{sigcont}}}.avviata(Opzioni().fissando(0, IEXTEN)),
        // ... nor does it take the pause's own settings, as that terminal
        // holds them, for the person's, after a stop and a change
        Fermata{"ctrl_z_stty_fg_ixon_fisso", {{ctrl_z, SIGTSTP}, {stty}, {fg}}}.avviata(
            Opzioni().fissando(IXON, 0)),
        Fermata{"ctrl_z_stty_fg_iexten_fisso", {{ctrl_z, SIGTSTP}, {stty}, {fg}}}.avviata(
            Opzioni().fissando(0, IEXTEN)),
        Fermata{"sigstop_intr_altrove_ixon_fisso", {{sigstop, SIGSTOP}, {intr_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(IXON, 0).come_in_uno_script())
            .col_tasto("\x03"),
        Fermata{"sigstop_intr_altrove_iexten_fisso",
                {{sigstop, SIGSTOP}, {intr_altrove}, {sigcont}}}
            .avviata(Opzioni().fissando(0, IEXTEN).come_in_uno_script())
            .col_tasto("\x03"),
        Fermata{"icanon_fisso", {}}.avviata(Opzioni().fissando(0, ICANON)).col_tasto("xyz\r")),
    [](const testing::TestParamInfo<Fermata>& i) { return i.param.nome; });

// Under a command of its own, a job whose program cannot be found says so,
// rather than give the command's process in its place: a check of the
// program's signal mask would compare the command's with itself.
TEST(Terminale, IlProgrammaCheNonCeLoDice)
{
    Terminale t(Opzioni().sotto({"/bin/sh", "-c", "exec sleep 30"}));
    EXPECT_THROW(t.del_programma(), std::runtime_error);
}

// A job started in the background reaches the pause while the shell sits at
// its prompt, its line editor holding the terminal: the pause waits, stopped,
// until fg, and takes and puts back the terminal's normal settings, not the
// editor's. So too when the job was started with SIGTTOU ignored or blocked,
// which would otherwise let it set the terminal from the background.
struct SegnaliDiPartenza {
    std::string nome;
    Opzioni avvio;
};

void PrintTo(const SegnaliDiPartenza& p, std::ostream* os) { *os << p.nome; }

class InSfondo : public testing::TestWithParam<SegnaliDiPartenza> {};

TEST_P(InSfondo, AttendeIlPrimoPiano)
{
    // the first screen typed ahead
    Terminale t(GetParam().avvio.con_input(corsa_tipica_digitata(0, 4)).dallo_sfondo());
    const struct termios normali = t.normali();

    int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFSTOPPED(stato));
    EXPECT_EQ(WSTOPSIG(stato), SIGTTOU);
    EXPECT_TRUE(stesse_impostazioni(da_editor(normali), t.all_evento()));

    const std::string primo = crlf(testo_completo().substr(0, inizio_secondo_schermo()));
    t.in_primo_piano();
    t.aspetta(cancella() + primo + invito(), Lettura::pausa);
    EXPECT_TRUE(stesse_impostazioni(alla_pausa(normali), t.impostazioni()));

    t.digita("k");
    atteso_zero(t);
    EXPECT_TRUE(stesse_impostazioni(normali, t.impostazioni()));
}

INSTANTIATE_TEST_SUITE_P(
    Sfondo, InSfondo,
    testing::Values(SegnaliDiPartenza{"ttou_predefinito", Opzioni()},
                    SegnaliDiPartenza{"ttou_ignorato", Opzioni().ignorando(SIGTTOU)},
                    SegnaliDiPartenza{"ttou_bloccato", Opzioni().bloccando(SIGTTOU)}),
    [](const testing::TestParamInfo<SegnaliDiPartenza>& i) { return i.param.nome; });

// A stop at the worst instant, made to happen: strace delivers SIGTSTP as
// the program enters one system call of the pause, each of them in turn,
// from opening the terminal to closing it, and then each call of the
// Ctrl-C handler. Wherever it falls, the program stops with the terminal as
// the pause found it; the person changes a setting at the shell and brings
// it back with fg; it waits at the pause with its own settings (its prompt
// shown again if the stop fell while the pause held the terminal), and
// leaves the terminal as the person last set it.
struct Chiamata {
    std::string nome;
    int volta; // as strace's when= counts: the how-many-th call of that name
};

std::string leggi(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int quante(const std::string& testo, const std::string& cosa)
{
    int n = 0;
    for (auto i = testo.find(cosa); i != std::string::npos; i = testo.find(cosa, i + 1))
        n++;
    return n;
}

// Under an emulator strace sees the emulator's calls: those it makes for its
// own memory come more or fewer from run to run, so the N-th of them may fall
// anywhere, before the pause too. The program's pause makes none of them.
bool dell_emulatore(const std::string& nome)
{
    static const char* const sue[] = {"brk",     "mmap",   "munmap", "mprotect",
                                      "madvise", "mremap", "futex"};
    return sotto_emulatore() && std::find(std::begin(sue), std::end(sue), nome) != std::end(sue);
}

// The calls of a trace after the first line that holds `da`, up to one named
// `fino_a` if any. Of a run of calls of one name (the handlers set for
// every signal, one by one) only the first and the last: a stop between
// two of them finds the program as it finds it at either.
std::vector<Chiamata> chiamate(const std::string& traccia, const std::string& da,
                               const std::string& fino_a)
{
    std::istringstream righe(traccia);
    std::map<std::string, int> volte;
    std::vector<Chiamata> elenco;
    bool dentro = false;
    for (std::string riga; std::getline(righe, riga);) {
        dentro = dentro || riga.find(da) != std::string::npos;
        const auto aperta = riga.find('(');
        if (riga.rfind("---", 0) == 0 || riga.rfind("+++", 0) == 0 || aperta == std::string::npos)
            continue;
        const std::string nome = riga.substr(0, aperta);
        const int volta = ++volte[nome];
        if (dentro && !dell_emulatore(nome))
            elenco.push_back({nome, volta});
        if (dentro && nome == fino_a)
            break;
    }
    std::vector<Chiamata> estremi;
    for (std::size_t i = 0; i < elenco.size(); i++)
        if (i == 0 || i + 1 == elenco.size() || elenco[i - 1].nome != elenco[i].nome ||
            elenco[i + 1].nome != elenco[i].nome)
            estremi.push_back(elenco[i]);
    return estremi;
}

// The program itself, strace's child.
pid_t programma_sotto(pid_t strace)
{
    const std::string figli =
        "/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children";
    pid_t pid = 0;
    std::ifstream(figli) >> pid;
    return pid;
}

class ConStrace {
  public:
    // Each run started so, strace in front.
    explicit ConStrace(Opzioni avvio = {}) : avvio_(std::move(avvio)) {}

    // One run to the pause, then a key (or Ctrl-C, sent as SIGINT to the
    // program alone, not to strace); SIGTSTP at `chiamata` unless its name is
    // empty. The rest of the key, if any, is typed while the program is
    // stopped, and a 19-letter name then shows that none of it was lost.
    // Returns the trace.
    std::string corsa(const Chiamata& chiamata, bool ctrl_c, const std::string& tasto = "\r",
                      const std::string& resto = "")
    {
        const std::string traccia = cartella_.percorso() + "/traccia";
        std::vector<std::string> davanti = {strace_, "-o", traccia};
        if (!chiamata.nome.empty())
            for (const std::string& e :
                 {"trace=" + chiamata.nome, "inject=" + chiamata.nome + ":signal=SIGTSTP:when=" +
                                                std::to_string(chiamata.volta)}) {
                davanti.push_back("-e");
                davanti.push_back(e);
            }
        Terminale t(avvio_.sotto(davanti));
        PrevistoDaContatti s;       // no stop, or one that fell outside the pause's hold
        PrevistoDaContatti ripreso; // continued while the pause held: its prompt again
        struct termios prima = t.normali();
        int fermate = 0;
        auto arrivato = [&](Lettura dove) {
            return t.adesso(s.atteso(), dove) || (fermate > 0 && t.adesso(ripreso.atteso(), dove));
        };

        // Meets each stop strace reports as a shell would, until `fatto`;
        // fails at once when the program sits still with no stop to meet,
        // or has ended where no end is awaited.
        auto attraverso_le_fermate = [&](const std::function<bool()>& fatto,
                                         bool fine_attesa = false) {
            aspetta_che(
                [&] {
                    const int viste = quante(leggi(traccia), "--- stopped by SIGTSTP");
                    if (viste > fermate) {
                        fermate = viste;
                        EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()))
                            << "stopped with the pause's settings";
                        if (viste == 1 && !resto.empty()) {
                            t.digita(resto);
                            // the terminal echoes it a moment later: before
                            // the pause is continued and turns echo off
                            aspetta_che(
                                [&] {
                                    const std::string& r = t.ricevuto();
                                    if (r.size() >= resto.size() &&
                                        r.compare(r.size() - resto.size(), resto.size(), resto) ==
                                            0)
                                        return Sguardo{true};
                                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    return Sguardo{};
                                },
                                [](bool) { return "the rest of the key was not echoed"; });
                        }
                        // a setting made at the shell meanwhile is the one kept
                        t.stty();
                        prima = dopo_stty(prima);
                        t.in_primo_piano();
                    }
                    if (fatto())
                        return Sguardo{true};
                    // an end awaited is not stillness: once it is seen, the
                    // shell's report of it is all that is left to wait for
                    const bool fermo = (fine_attesa ? t.dorme_leggendo() : t.niente_piu()) &&
                                       quante(leggi(traccia), "--- stopped by SIGTSTP") == fermate;
                    return Sguardo{false, fermo, t.ricevuto()};
                },
                [&](bool fermo) {
                    return "SIGTSTP at " + chiamata.nome + " #" + std::to_string(chiamata.volta) +
                           ", " + std::to_string(fermate) + " stop(s) seen" +
                           (fermo ? ", the program sits still" : "") + ": expected the screen\n" +
                           visibile(s.atteso()) + "\nbut it is\n" + visibile(t.ricevuto()) +
                           "\nand the job\n" + come_sta(t.sessione());
                });
        };

        digita_il_primo_schermo(t, s);
        ripreso = s;
        ripreso.aggiungi(resto); // typed while stopped: echoed as the terminal then was
        ripreso.ripresa();
        attraverso_le_fermate([&] { return arrivato(Lettura::pausa); });
        EXPECT_TRUE(stesse_impostazioni(alla_pausa(prima), t.impostazioni()));

        if (ctrl_c) {
            kill(programma_sotto(t.pid()), SIGINT);
            std::optional<int> stato;
            attraverso_le_fermate([&] { return (stato = t.evento(2)).has_value(); }, true);
            EXPECT_TRUE(WIFSIGNALED(*stato) && WTERMSIG(*stato) == SIGINT);
        } else {
            t.digita(tasto);
            for (PrevistoDaContatti* schermo : {&s, &ripreso}) {
                schermo->tasto();
            }
            attraverso_le_fermate([&] { return arrivato(Lettura::input); });
            if (!resto.empty()) {
                digita_nome19(t, {&s, &ripreso});
                attraverso_le_fermate([&] { return arrivato(Lettura::input); });
            }
            if (!chiamata.nome.empty()) {
                EXPECT_EQ(fermate, 1) << "the injected stop never came";
            }
        }
        EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
        return leggi(traccia);
    }

    const std::string strace_ = percorso_di("strace");

  private:
    Opzioni avvio_;
    Cartella cartella_;
};

// qemu-riscv64 7 (Debian 12's) runs a signal handler without blocking its
// sa_mask, which no kernel does: tests/sa_mask.c shows it, in a few lines of
// its own, and CI runs it under each emulator. A SIGTSTP that falls inside
// the Ctrl-C handler is then taken there, before the terminal is put back.
bool ignora_sa_mask()
{
    if (!sotto_emulatore() || strumento()[0] != "qemu-riscv64")
        return false;
    std::string versione;
    if (FILE* f = popen("qemu-riscv64 --version", "r")) {
        char riga[256] = "";
        if (std::fgets(riga, sizeof riga, f) != nullptr)
            versione = riga;
        pclose(f);
    }
    return versione.find(" version 7.") != std::string::npos;
}

// Each call a run to the pause makes, or Ctrl-C's handler then, stopped at
// in turn.
void sospesa_a_ogni_chiamata(ConStrace& c, bool ctrl_c)
{
    const std::string traccia = c.corsa({}, ctrl_c);
    const auto elenco =
        ctrl_c ? chiamate(traccia, "--- SIGINT", "") : chiamate(traccia, "\"/dev/tty\"", "close");
    ASSERT_GE(elenco.size(), 4u) << traccia;
    for (const Chiamata& chiamata : elenco) {
        SCOPED_TRACE((ctrl_c ? "Ctrl-C, SIGTSTP at " : "SIGTSTP at ") + chiamata.nome + " #" +
                     std::to_string(chiamata.volta));
        c.corsa(chiamata, ctrl_c);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(Terminale, SospensioneInOgniIstanteDelCtrlC)
{
    ConStrace c;
    if (c.strace_.empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    if (ignora_sa_mask())
        GTEST_SKIP() << "qemu-riscv64 7 ignores a handler's sa_mask (tests/sa_mask.c), so "
                        "SIGTSTP is taken inside the Ctrl-C handler";
    sospesa_a_ogni_chiamata(c, true);
}

TEST(Terminale, SospensioneInOgniIstanteDellaPausa)
{
    ConStrace c;
    if (c.strace_.empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    sospesa_a_ogni_chiamata(c, false);
    if (HasFatalFailure())
        return;

    // A stop while the rest of a key is awaited, the rest typed meanwhile:
    // once continued the wait goes on, and the key is taken whole.
    const auto elenco = chiamate(c.corsa({}, false, "\x1b[A"), "\"/dev/tty\"", "close");
    const auto attesa = std::find_if(elenco.begin(), elenco.end(), [](const Chiamata& ch) {
        return ch.nome.find("select") != std::string::npos;
    });
    ASSERT_NE(attesa, elenco.end()) << "no wait for the rest of a key";
    SCOPED_TRACE("SIGTSTP at " + attesa->nome + " #" + std::to_string(attesa->volta) +
                 ", the rest of the key typed while stopped");
    c.corsa(*attesa, false, "\x1b", "[A");
}

// The same where poll() cannot wait on the terminal, as on macOS beyond
// FD_SETSIZE: a stop at each call of the wait for the rest of a key (the
// terminal's queue looked at, the sleep between two looks, the last of
// them), the rest typed while stopped. Once continued the pause shows its
// prompt again, goes on waiting, and takes the key whole.
TEST(Terminale, SospensioneInOgniIstanteDellAttesaComeSuMacos)
{
    const Opzioni oltre_fd_setsize = Opzioni().dal_descrittore(FD_SETSIZE).come_su_macos();
    if (const std::string perche = non_avviabile(oltre_fd_setsize); !perche.empty())
        GTEST_SKIP() << perche;
    ConStrace c(oltre_fd_setsize);
    if (c.strace_.empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    // Esc alone: the pause waits out its time for the rest, round by round
    const std::string traccia = c.corsa({}, false, "\x1b");
    // from its first look at the queue to the signals held back as it ends
    const auto elenco = chiamate(traccia, "FIONREAD", "rt_sigprocmask");
    std::map<std::string, std::vector<Chiamata>> per_nome;
    for (const Chiamata& chiamata : elenco)
        if (chiamata.nome != "rt_sigprocmask")
            per_nome[chiamata.nome].push_back(chiamata);
    ASSERT_TRUE(per_nome.count("ioctl") == 1 && per_nome["ioctl"].size() > 2) << traccia;
    for (const auto& [nome, volte] : per_nome)
        for (const Chiamata& chiamata : {volte.front(), volte.back()}) {
            SCOPED_TRACE("SIGTSTP at " + nome + " #" + std::to_string(chiamata.volta) +
                         " in the wait for the rest of a key, the rest typed while stopped");
            c.corsa(chiamata, false, "\x1b", "[A");
            if (HasFatalFailure())
                return;
        }
}

// A Ctrl-Z while the rest of a key is awaited, then the job continued in
// the background, where another stop finds the terminal not its to set:
// the Ctrl-Z still counts as seen, so what the shell gives back at fg is the
// person's, whole, `stty -echo -ixon` typed there kept. strace makes both
// stops fall in the wait, the first two times it is entered.
TEST(Terminale, SospesaInSfondoDopoUnCtrlZ)
{
    const std::string strace = percorso_di("strace");
    if (strace.empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    Cartella c;
    const std::string traccia = c.percorso() + "/traccia";
    Terminale t(Opzioni().sotto({strace, "-o", traccia, "-e", "trace=select,pselect6", "-e",
                                 "inject=select,pselect6:signal=SIGTSTP:when=1..2"}));
    PrevistoDaContatti s;
    struct termios prima = t.normali();
    fino_alla_pausa(t, s);
    // strace, the job's first process, does not stop: its trace tells
    auto fermate = [&](int quante_attese) {
        aspetta_che(
            [&] {
                if (quante(leggi(traccia), "--- stopped by SIGTSTP") == quante_attese)
                    return Sguardo{true};
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return Sguardo{};
            },
            [&](bool) { return "not stopped " + std::to_string(quante_attese) + " time(s)"; });
    };

    t.digita("\x1b"); // the first byte of an arrow key
    fermate(1);
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()))
        << "stopped with the pause's settings";
    t.altro_in_primo_piano(); // the shell takes the terminal back, then bg
    t.in_sfondo();
    fermate(2);

    t.stty();
    t.stty_senza_eco();
    prima = senza_eco(dopo_stty(prima));
    t.aspetta_la_shell();
    t.digita("[A"); // the rest of the key, unseen now
    t.in_primo_piano();
    s.ripresa();
    t.aspetta(s.atteso() + "\r\n" + cancella() +
                  crlf(testo_fino_a("nome 1").substr(inizio_secondo_schermo())),
              Lettura::input);
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()))
        << "not the settings typed at the shell";
}

// SIGTSTP, then SIGSTOP a few microseconds later, swept over the instants
// Ctrl-Z's handler takes to stop the job itself: whichever signal stops it,
// one fg brings the pause back, waiting with its prompt shown again, and the
// job does not stop a second time. The same program run through every delay,
// each pair once.
TEST(Terminale, SospensioneConSigstopVicino)
{
    if (ignora_sa_mask())
        GTEST_SKIP() << "qemu-riscv64 7 ignores a handler's sa_mask (tests/sa_mask.c), so the "
                        "signals Ctrl-Z's handler holds back reach it there";
    Terminale t;
    PrevistoDaContatti s;
    fino_alla_pausa(t, s);
    const pid_t programma = t.del_programma();
    const int passi = 600; // 0 to 299.5 microseconds apart
    for (int passo = 0; passo < passi; passo++) {
        const auto distanza = std::chrono::nanoseconds(passo * 500);
        SCOPED_TRACE("SIGSTOP " + std::to_string(passo * 0.5) + " us after SIGTSTP");
        kill(programma, SIGTSTP);
        const auto dopo = std::chrono::steady_clock::now() + distanza;
        while (std::chrono::steady_clock::now() < dopo) {
        }
        kill(programma, SIGSTOP);
        const int stato = t.aspetta_evento();
        ASSERT_TRUE(WIFSTOPPED(stato)) << "it did not stop";
        t.in_primo_piano();
        s.ripresa();
        t.aspetta(s.atteso(), Lettura::pausa);
        ASSERT_FALSE(t.evento(0).has_value()) << "stopped again after one fg";
    }
    premi(t, s, "x");
}

// A job left in the background by a script that has ended (an orphaned
// process group) can never be brought to the foreground: the pause neither
// waits nor shows its prompt, nor spins, and the program runs through.
TEST(Terminale, OrfanoInSfondoNonAttende)
{
    // The first screen typed ahead. sh gives a background job /dev/null for
    // input unless told otherwise; and it starts once the script has ended,
    // or it could reach the pause before, still a job the shell can bring
    // back, and stop there.
    Terminale t(Opzioni()
                    .con_input(corsa_tipica_digitata(0, 4))
                    .dallo_sfondo()
                    .sotto({"/bin/sh", "-c",
                            "exec 3<&0; (while kill -0 $$ 2>/dev/null; do sleep 0.01; done; "
                            "exec \"$0\" \"$@\" <&3 3<&-) &"}));
    const std::string testo = testo_completo();
    const std::size_t secondo = inizio_secondo_schermo();
    t.aspetta_ricevuto(cancella() + crlf(testo.substr(0, secondo)) + cancella() +
                       crlf(testo.substr(secondo)));
    // then it ends, leaving the session to the shell alone
    aspetta_che(
        [&] {
            if (vivi(processi_della_sessione(t.sessione())).size() <= 1)
                return Sguardo{true};
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Sguardo{};
        },
        [&](bool) { return "the program did not end; the session\n" + come_sta(t.sessione()); });
    EXPECT_EQ(vivi(processi_della_sessione(t.sessione())).size(), 1u) << "the program did not end";
}

// Nor does it keep any signal held back once it has let the terminal go:
// waiting for the first name of the array, its answers from a pipe, it
// ends at once by SIGTERM.
TEST(Terminale, OrfanoInSfondoLasciaPassareISegnali)
{
    Cartella cartella;
    const std::string risposte = cartella.percorso() + "/risposte";
    ASSERT_EQ(mkfifo(risposte.c_str(), 0600), 0);
    // read and write: the pipe never blocks us, nor ends for the program
    const int tubo = open(risposte.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(tubo, 0);
    const std::string primo_schermo = corsa_tipica_digitata(0, 4);
    ASSERT_EQ(write(tubo, primo_schermo.data(), primo_schermo.size()),
              static_cast<ssize_t>(primo_schermo.size()));
    Terminale t(Opzioni().dallo_sfondo().sotto(
        {"/bin/sh", "-c",
         "(while kill -0 $$ 2>/dev/null; do sleep 0.01; done; exec \"$0\" \"$@\" <'" + risposte +
             "') &"}));
    const std::string fino_al_nome = testo_fino_a("nome 1");
    const std::size_t secondo = inizio_secondo_schermo();
    const std::string atteso = cancella() + crlf(fino_al_nome.substr(0, secondo)) + cancella() +
                               crlf(fino_al_nome.substr(secondo));
    const auto sta = [&](bool fermo) {
        return std::string(fermo ? "the program sits still"
                                 : "the program neither waits nor ends") +
               "; the screen\n" + visibile(t.ricevuto()) + "\nthe session\n" +
               come_sta(t.sessione());
    };
    aspetta_che(
        [&] {
            const bool legge = qualcuno_legge(t.sessione(), risposte);
            return Sguardo{legge && t.ricevuto() == atteso, legge, t.ricevuto()};
        },
        sta);

    kill(-t.pid(), SIGTERM); // the group: the script has gone, the program is all of it
    aspetta_che(
        [&] {
            const auto processi = vivi(processi_del_gruppo(t.pid()));
            if (processi.empty())
                return Sguardo{true};
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Sguardo{false, sonno(processi, {risposte}).tutti, t.ricevuto()};
        },
        sta);
    close(tubo);
}

} // namespace
