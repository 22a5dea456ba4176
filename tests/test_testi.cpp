// The program's texts are those of tests/testi.txt, the one file of them
// that the tests, the benchmark and CI read, and so are those of every copy
// that runs: checked first, each once, so that a text changed in one place
// fails here alone, saying which and where the expected ones are; a check
// that fails says so in CONTATTI_ESITO_TESTI, and the tests that depend on
// the texts are then skipped (tests/dopo_i_testi.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>

#include "alla_pausa.h"
#include "dialogo.h"
#include "esecuzione.h"
#include "schermata.h"
#include "terminale.h"

namespace {

// Where each failure's message ends: the copies to mend with the file.
const char copie[] = "\nA text changed in tests/testi.txt must change in each copy listed at "
                     "its head too.";

// This check failed: the cases that depend on the texts are skipped.
void bocciato(const char* quale)
{
    std::ofstream(CONTATTI_ESITO_TESTI, std::ios::app) << quale << "\n";
}

// How a run ended, in the words of the dialogue's cases, where it did not
// end well (status 0, nothing on standard error); empty where it did.
std::string finita_male(const Esecuzione& e)
{
    const int s = e.stato();
    if (WIFEXITED(s) && WEXITSTATUS(s) == 0 && e.errori().empty())
        return "";
    return "it ended " + std::to_string(e.durata().count()) + " ms after its start" +
           (WIFEXITED(s) ? " with status " + std::to_string(WEXITSTATUS(s))
                         : " by signal " + std::to_string(WTERMSIG(s))) +
           ", standard error '" + e.errori() + "'" +
           (e.errori().rfind("execve ", 0) == 0 ? " (it could not be started)" : "");
}

// Which text of tests/testi.txt the first difference of `scritto` from a
// whole run's text falls in, and how they differ.
std::string dove_differiscono(const std::string& chi, const std::string& scritto)
{
    const std::string atteso = testo_completo();
    const auto prima = std::mismatch(atteso.begin(), atteso.end(), scritto.begin(), scritto.end());
    const auto dove = static_cast<std::size_t>(prima.first - atteso.begin());
    std::string nome = "none: the program wrote more after its last text";
    std::size_t inizio = 0;
    for (const Pezzo& p : pezzi()) {
        if (dove < inizio + p.testo.size()) {
            nome = "'" + p.nome + "'";
            break;
        }
        inizio += p.testo.size();
    }
    return chi +
           " does not write the texts of tests/testi.txt, where the program's expected "
           "texts are, each named: the first difference is in the text " +
           nome + "\n" + differenza(atteso, scritto);
}

// The typical run over a pipe: every text of the dialogue, in order; or
// how it ended, if it did not end well.
struct Corsa {
    std::string scritto;
    std::string finita_male;
};
Corsa corsa_su_un_tubo(const std::string& programma = "")
{
    Esecuzione e({}, {}, programma);
    e.scrivi(corsa_tipica_digitata());
    e.chiudi_input();
    e.aspetta_la_fine();
    return {e.uscita(), finita_male(e)};
}

TEST(Testi, DelDialogo)
{
    const Corsa c = corsa_su_un_tubo();
    if (!c.finita_male.empty()) {
        bocciato("testi.DelDialogo");
        FAIL() << "The program did not end well over the typical run, so its texts were not "
                  "compared: "
               << c.finita_male << copie;
    }
    if (c.scritto != testo_completo()) {
        bocciato("testi.DelDialogo");
        FAIL() << dove_differiscono("The program", c.scritto) << copie;
    }
}

// At a terminal, the clear before each screen and the pause's prompt.
TEST(Testi, DellaPausa)
{
    Terminale t;
    PrevistoDaContatti s;
    try {
        fino_alla_pausa(t, s);
    } catch (const std::exception& e) {
        bocciato("testi.DellaPausa");
        FAIL() << "At a terminal the program does not write the texts of tests/testi.txt, where "
                  "the program's expected texts are: the clear ('pulisci') or the pause's "
                  "prompt ('pausa'), if the dialogue's are right\n"
               << e.what() << copie;
    }
}

// The benchmark's C version, its yardstick, writes the same dialogue.
TEST(Testi, DiBenchContattiC)
{
    const Corsa c = corsa_su_un_tubo(CONTATTI_BENCH_C);
    ASSERT_EQ(c.finita_male, "") << "bench/contatti.c did not end well" << copie;
    if (c.scritto != testo_completo())
        FAIL() << dove_differiscono("bench/contatti.c", c.scritto) << copie;
}

} // namespace
