// The small terminal the tests draw a screen with: each line drawn, and the
// cursor. Needs no terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schermata.h"

namespace {

struct Disegno {
    std::string nome;
    std::string flusso;
    Schermata attesa;
};

void PrintTo(const Disegno& d, std::ostream* os) { *os << visibile(d.flusso); }

class Schermate : public testing::TestWithParam<Disegno> {};

TEST_P(Schermate, DisegnaComeUnTerminale)
{
    const Schermata vista = disegna(GetParam().flusso);
    EXPECT_EQ(vista, GetParam().attesa) << descrizione(vista);
}

const std::string ottanta(80, 'x');

// Lines "1" to `n`, and the 24 last of them, as they stay on the screen.
std::string righe_da_1_a(int n)
{
    std::string flusso = "1";
    for (int i = 2; i <= n; i++)
        flusso += "\r\n" + std::to_string(i);
    return flusso;
}

std::vector<std::string> scorse_fino_a(int n)
{
    std::vector<std::string> righe;
    for (int i = n - 23; i <= n; i++)
        righe.push_back(std::to_string(i));
    return righe;
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, Schermate,
    testing::Values(
        Disegno{"niente", "", {{}, 0, 0}}, Disegno{"due_righe", "ab\r\nc", {{"ab", "c"}, 1, 1}},
        Disegno{"tabulazioni", "\tx\ty", {{"        x       y"}, 0, 17}},
        // as wine draws: blanks skipped over, the cursor hidden and shown
        Disegno{"come_wine",
                "\x1b[?25l\x1b[K\x1b[8C\x1b[?25hI\x1b[K\x1b[1C:",
                {{"        I :"}, 0, 11}},
        Disegno{"cancella_fino_a_fine_riga", "abcdef\r\x1b[2C\x1b[K", {{"ab"}, 0, 2}},
        Disegno{"a_capo_e_pulisce", "abc\r\n\x1b[Hx\x1b[2J", {{}, 0, 1}},
        Disegno{"sposta_il_cursore", "a\r\nb\x1b[3;5Hc\x1b[1;1H", {{"a", "b", "    c"}, 0, 0}},
        Disegno{"titolo_e_colori", "\x1b]0;titolo\x07ok\x1b[1mK\x1b[0m", {{"okK"}, 0, 3}},
        Disegno{"riga_piena", ottanta + "y", {{ottanta, "y"}, 1, 1}},
        Disegno{"scorre", righe_da_1_a(25), {scorse_fino_a(25), 23, 2}}),
    [](const testing::TestParamInfo<Disegno>& i) { return i.param.nome; });

} // namespace
