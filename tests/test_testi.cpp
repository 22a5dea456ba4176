// The program's texts are those of tests/testi.txt, the one file of them
// that the tests, the benchmark and CI read, and so are those of every copy
// that runs: checked first, each once, so that a text changed in one place
// fails here alone, saying which and where the expected ones are; the
// tests that depend on the texts then do not run.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "alla_pausa.h"
#include "dialogo.h"
#include "esecuzione.h"
#include "schermata.h"
#include "terminale.h"

namespace {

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

// The typical run over a pipe: every text of the dialogue, in order.
std::string corsa_su_un_tubo(const std::string& programma = "")
{
    Esecuzione e({}, {}, programma);
    e.scrivi(corsa_tipica_digitata());
    e.chiudi_input();
    e.aspetta_la_fine();
    return e.uscita();
}

TEST(Testi, DelDialogo)
{
    const std::string scritto = corsa_su_un_tubo();
    if (scritto != testo_completo())
        FAIL() << dove_differiscono("The program", scritto);
}

// At a terminal, the clear before each screen and the pause's prompt.
TEST(Testi, DellaPausa)
{
    Terminale t;
    PrevistoDaContatti s;
    try {
        fino_alla_pausa(t, s);
    } catch (const std::exception& e) {
        FAIL() << "At a terminal the program does not write the texts of tests/testi.txt, where "
                  "the program's expected texts are: the clear ('pulisci') or the pause's "
                  "prompt ('pausa'), if the dialogue's are right\n"
               << e.what();
    }
}

// The benchmark's C version, its yardstick, writes the same dialogue.
TEST(Testi, DiBenchContattiC)
{
    const std::string scritto = corsa_su_un_tubo(CONTATTI_BENCH_C);
    if (scritto != testo_completo())
        FAIL() << dove_differiscono("bench/contatti.c", scritto);
}

} // namespace
