// Signals at the pause: each that ends the program puts the terminal back
// first, and the program then ends by it; a terminal that goes away ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>

#include "alla_pausa.h"
#include "dialogo.h"
#include "esecuzione.h"
#include "terminale.h"

namespace {

// Ended at the pause, by any signal whose own action ends a program: the
// terminal is put back, then the program ends by the same signal, as it
// would have without touching the terminal. A signal it
// was started with ignored changes nothing: the pause goes on.
struct Fine {
    std::string nome;
    std::string tasti; // typed at the terminal, or empty to send the signal
    int segnale;
    Opzioni opzioni = {};
};

void PrintTo(const Fine& f, std::ostream* os) { *os << f.nome; }

class IlSegnale : public testing::TestWithParam<Fine> {};

TEST_P(IlSegnale, RimetteIlTerminale)
{
    const Fine& f = GetParam();
    if (!f.opzioni.davanti.empty() && f.opzioni.davanti[0].empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    Terminale t(f.opzioni);
    PrevistoDaContatti s;
    const struct termios prima = t.impostazioni();
    fino_alla_pausa(t, s);

    if (f.tasti.empty())
        kill(t.del_programma(), f.segnale);
    else
        t.digita(f.tasti);
    const auto& ignorati = f.opzioni.ignorati;
    if (std::find(ignorati.begin(), ignorati.end(), f.segnale) != ignorati.end()) {
        EXPECT_FALSE(t.evento(300).has_value()) << "a signal it was started with ignored ended it";
        t.aspetta(s.atteso(), Lettura::pausa);
        premi(t, s, "\r");
        EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
        return;
    }
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFSIGNALED(stato));
    EXPECT_EQ(WTERMSIG(stato), f.segnale);
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
}

INSTANTIATE_TEST_SUITE_P(
    Segnali, IlSegnale,
    testing::Values(
        Fine{"ctrl_c", "\x03", SIGINT}, Fine{"ctrl_backslash", "\x1c", SIGQUIT},
        Fine{"sigterm", "", SIGTERM}, Fine{"sighup", "", SIGHUP},
        Fine{"sigint_ignorato", "", SIGINT, Opzioni().ignorando(SIGINT)},
        Fine{"sighup_ignorato", "", SIGHUP, Opzioni().ignorando(SIGHUP)},
        Fine{"sigterm_senza_terminale_di_controllo", "", SIGTERM, Opzioni().in_sessione_propria()},
        // any signal whose own action ends the program
        Fine{"sigusr1", "", SIGUSR1}, Fine{"sigalrm", "", SIGALRM}, Fine{"sigpipe", "", SIGPIPE},
        // SIGPOLL on Linux; on macOS and the BSDs its own
        // action is to be ignored, and the pause leaves it so
        Fine{"sigio", "", SIGIO}, Fine{"tempo_reale", "", SIGRTMIN + 2},
        Fine{"sigusr1_ignorato", "", SIGUSR1, Opzioni().ignorando(SIGUSR1)},
        // and those a fault raises
        Fine{"sigsegv", "", SIGSEGV}, Fine{"sigabrt", "", SIGABRT}, Fine{"sigbus", "", SIGBUS},
        // A SIGCONT in the instant it ends by a signal numbered above it
        // (strace sends it as the end raises that signal): taken first, it
        // finds the terminal given back for good, and leaves it so.
        Fine{"sigprof_e_un_sigcont_alla_fine", "", SIGPROF,
             Opzioni().sotto({percorso_di("strace"), "-o", "/dev/null", "-e", "trace=tgkill", "-e",
                              "inject=tgkill:signal=SIGCONT:when=1"})}),
    [](const testing::TestParamInfo<Fine>& i) { return i.param.nome; });

TEST(Terminale, IlTerminaleSparisceAllaPausa)
{
    // as under nohup: the hang-up itself must end the pause
    Terminale t(Opzioni().su_un_tubo().ignorando(SIGHUP));
    const std::string righe = corsa_tipica_digitata(0, 4); // the first screen
    t.digita(righe);
    t.aspetta(crlf(righe) + invito(), Lettura::pausa);

    t.riaggancia();
    atteso_zero(t);
    EXPECT_EQ(t.tubo(), testo_completo());
}

} // namespace
