// The whole dialogue over pipes, with no terminal: each case types lines and
// names the prompt at which the program must then be waiting, or "fine"
// once it must have ended. Every case then closes the input and checks the
// whole text of the run, exit status 0 and nothing on standard error.
//
// Built a second time against the Windows build, run under wine: there the
// command interpreter clears and pauses, writing text of its own, and line
// ends are CR LF.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "dialogo.h"
#include "esecuzione.h"
#include "schermata.h"

namespace {

// Typing this closes the input instead.
const std::string fine_input = "<end of input>";

struct Passo {
    std::string digitato;
    Punto atteso;
};

enum class Dove { ovunque, solo_linux, solo_windows };

struct Caso {
    std::string nome;
    std::vector<Passo> passi;
    std::vector<std::string> argomenti = {};
    std::vector<std::string> ambiente = {}; // replaces the whole environment
    Dove dove = Dove::ovunque;
};

const std::string nome20 = lettere(20);
const std::string cognome29 = lettere(29), cognome30 = lettere(30);

// The typical run's answers from the `da`-th to before the `a`-th, each
// with the point it then waits at.
std::vector<Passo> passi_tipici(std::size_t da, std::size_t a)
{
    std::vector<Passo> passi;
    for (std::size_t i = da; i < a; i++)
        passi.push_back({corsa_tipica()[i] + "\n", tappe()[i + 1].first});
    return passi;
}

// A valid first screen, ending with the wait at the first array name.
const std::vector<Passo> primo_schermo = passi_tipici(0, 4);

std::vector<Passo> poi(std::vector<Passo> prima, const std::vector<Passo>& dopo)
{
    prima.insert(prima.end(), dopo.begin(), dopo.end());
    return prima;
}

const std::vector<Caso> casi = {
    {"tipico", passi_tipici(0, corsa_tipica().size())},
    {"tutto_in_una_volta", {{corsa_tipica_digitata(), "fine"}}},
    {"riga_spezzata_al_nome", {{"Mar", "nome"}, {"io\n", "cognome"}}},
    {"nome_vuoto", {{"\n", "cognome"}, {"\n", "eta"}}},
    {"nome_con_spazi_e_tab", {{" Maria\tLuisa \n", "cognome"}}},
    {"nome_di_19", {{nome19 + "\n", "cognome"}}},
    {"nome_di_20", {{nome20 + "\n", "fine"}}},
    {"nome_di_20_senza_fine_riga", {{nome20, "fine"}}},
    // bytes, not letters: an accented letter takes two in UTF-8
    {"nome_di_18_lettere_e_19_byte", {{"Niccol\xc3\xb2 Giovanni A\n", "cognome"}}},
    {"nome_di_19_lettere_e_20_byte", {{"Niccol\xc3\xb2 Giovanni Al\n", "fine"}}},
    // a carriage return is a character like any other, except in Windows' text mode
    {"nome_di_19_con_cr_lf", {{nome19 + "\r\n", "fine"}}, {}, {}, Dove::solo_linux},
    {"nome_di_19_con_cr_lf", {{nome19 + "\r\n", "cognome"}}, {}, {}, Dove::solo_windows},
    {"cognome_di_29", {{"Mario\n", "cognome"}, {cognome29 + "\n", "eta"}}},
    {"cognome_di_30", {{"Mario\n", "cognome"}, {cognome30 + "\n", "fine"}}},
    {"righe_vuote_e_spazi_all_eta",
     {{"Mario\nRossi\n", "eta"}, {"\n", "eta"}, {"  \t\n", "eta"}, {"  42\n", "telefono"}}},
    {"eta_senza_fine_riga_attende", {{"Mario\nRossi\n30", "eta"}, {"\n", "telefono"}}},
    {"due_numeri_sulla_riga_dell_eta", {{"Mario\nRossi\n30 555\n", "nome 1"}}},
    {"eta_con_segno_e_zeri", {{"Mario\nRossi\n+30\n", "telefono"}, {"007\n", "nome 1"}}},
    {"eta_negativa", {{"Mario\nRossi\n-5\n", "telefono"}}},
    {"eta_con_decimali", {{"Mario\nRossi\n30.5\n", "fine"}}},
    {"eta_in_lettere", {{"Mario\nRossi\ntrenta\n", "fine"}}},
    {"solo_un_segno", {{"Mario\nRossi\n-\n", "fine"}}},
    {"esadecimale_non_vale", {{"Mario\nRossi\n0x1F\n", "fine"}}},
    {"telefono_massimo", {{"Mario\nRossi\n30\n2147483647\n", "nome 1"}}},
    {"telefono_oltre_il_massimo", {{"Mario\nRossi\n30\n2147483648\n", "fine"}}},
    {"telefono_di_dieci_cifre_con_3", {{"Mario\nRossi\n30\n3471234567\n", "fine"}}},
    {"eta_minima", {{"Mario\nRossi\n-2147483648\n", "telefono"}}},
    {"eta_sotto_il_minimo", {{"Mario\nRossi\n-2147483649\n", "fine"}}},
    {"numero_oltre_64_bit", {{"Mario\nRossi\n99999999999999999999999999\n", "fine"}}},
    {"zeri_iniziali_non_contano", {{"Mario\nRossi\n0000000000002147483647\n", "telefono"}}},
    {"telefono_con_lettere_dopo",
     {{"Mario\nRossi\n30\n123abc\n", "cognome 1"}, {"X", "cognome 1"}}},
    {"telefono_con_spazio_dopo", {{"Mario\nRossi\n30\n123 \n", "cognome 1"}}},
    {"telefono_con_cifre_e_fine_input",
     {{"Mario\nRossi\n30\n123", "telefono"}, {fine_input, "fine"}}},
    {"fine_input_al_nome", {{fine_input, "fine"}}},
    {"fine_input_al_cognome", {{"Mario\n", "cognome"}, {fine_input, "fine"}}},
    {"fine_input_all_eta", {{"Mario\nRossi\n", "eta"}, {fine_input, "fine"}}},
    {"fine_input_al_telefono", {{"Mario\nRossi\n30\n", "telefono"}, {fine_input, "fine"}}},
    {"fine_input_al_primo_nome", poi(primo_schermo, {{fine_input, "fine"}})},
    {"fine_input_dopo_meta_nome", poi(primo_schermo, {{"Ann", "nome 1"}, {fine_input, "fine"}})},
    {"nome_vuoto_nell_array", poi(primo_schermo, {{"\n", "cognome 1"}})},
    {"nome_di_19_nell_array", poi(primo_schermo, {{nome19 + "\n", "cognome 1"}})},
    {"nome_di_20_nell_array", poi(primo_schermo, {{nome20 + "\n", "fine"}})},
    {"cognome_di_30_nell_array", poi(primo_schermo, {{"Anna\n" + cognome30 + "\n", "fine"}})},
    {"telefono_con_lettere_nell_array",
     poi(primo_schermo, {{"Anna\nBianchi\n25\n999bc\n", "cognome 2"}})},
    {"errore_all_ultimo_contatto",
     poi(primo_schermo, {{corsa_tipica_digitata(4, 20), "nome 5"},
                         {corsa_tipica_digitata(20, 23), "telefono 5"},
                         {"x\n", "fine"}})},
    {"argomenti_e_ambiente_non_contano",
     {{"Mario\n", "cognome"}, {"Rossi\n30\n5551234\n", "nome 1"}},
     {"--help", "-v", "cls"},
     {"TERM=dumb", "LANG=it_IT.UTF-8", "PATH=/nonexistent", "COLUMNS=3"},
     Dove::solo_linux},
    {"argomenti_non_contano",
     {{"Mario\n", "cognome"}, {"Rossi\n30\n5551234\n", "nome 1"}},
     {"/?", "pause", "&", "cls"},
     {},
     Dove::solo_windows},
};

#ifdef CONTATTI_WINE
const Dove qui = Dove::solo_windows;

bool sul_primo_schermo(const Punto& p)
{
    return p.find(' ') == std::string::npos && p != "fine" && p != "pausa";
}

// Text the command interpreter writes when it clears or pauses: anything but
// the program's own, whose every line is indented by a tab.
bool dell_interprete(const std::string& testo) { return testo.find('\t') == std::string::npos; }

// The program's text up to the point, with the interpreter's text allowed
// before the first banner and between the two screens.
bool uscita_fino_a(const std::string& uscita, const Punto& punto)
{
    const std::size_t pausa = inizio_secondo_schermo();
    const std::string testo =
        punto == "pausa" ? testo_completo().substr(0, pausa) : testo_fino_a(punto);
    const std::string primo = crlf(testo.substr(0, std::min(pausa, testo.size())));
    const auto dove = uscita.find(primo);
    if (dove == std::string::npos || !dell_interprete(uscita.substr(0, dove)))
        return false;
    const std::string resto = uscita.substr(dove + primo.size());
    if (testo.size() < pausa)
        return resto.empty();
    const std::string secondo = crlf(testo.substr(pausa));
    return resto.size() >= secondo.size() &&
           resto.compare(resto.size() - secondo.size(), std::string::npos, secondo) == 0 &&
           dell_interprete(resto.substr(0, resto.size() - secondo.size()));
}

// With no console, wine's interpreter pauses on the input pipe itself: it
// waits there for a byte, its key, and takes it. So a step that would carry
// the program past the pause stops there first, until a key is typed.
bool pausa_sul_tubo(const Punto& prima, const Punto& atteso, bool input_chiuso)
{
    return !input_chiuso && sul_primo_schermo(prima) && !sul_primo_schermo(atteso);
}

// The program's own text up to the point, for a failure's message.
std::string testo_di(const Punto& punto)
{
    return crlf(punto == "pausa" ? testo_completo().substr(0, inizio_secondo_schermo())
                                 : testo_fino_a(punto));
}
#else
const Dove qui = Dove::solo_linux;

bool uscita_fino_a(const std::string& uscita, const Punto& punto)
{
    return uscita == testo_fino_a(punto);
}

bool pausa_sul_tubo(const Punto&, const Punto&, bool)
{
    return false; // the pause waits on the terminal, or not at all
}

std::string testo_di(const Punto& punto) { return testo_fino_a(punto); }
#endif

std::vector<Caso> casi_di_qui()
{
    std::vector<Caso> scelti;
    for (const Caso& c : casi)
        if (c.dove == Dove::ovunque || c.dove == qui)
            scelti.push_back(c);
    return scelti;
}

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class Dialogo : public testing::TestWithParam<Caso> {};

TEST_P(Dialogo, AttendeDoveDeve)
{
    const Caso& caso = GetParam();
    Esecuzione e(caso.argomenti, caso.ambiente);

    Punto qui_attende = "nome";
    auto uscita_fino_a_qui = [&](const std::string& uscita) {
        return uscita_fino_a(uscita, qui_attende);
    };
    // how and when it ended and what it wrote to standard error, to tell
    // the program's end from a start that failed
    auto finita_prima = [&] {
        const int s = e.stato();
        const bool zero_e_niente = WIFEXITED(s) && WEXITSTATUS(s) == 0 && e.uscita().empty();
        return "it ended " + std::to_string(e.durata().count()) + " ms after its start, before " +
               qui_attende +
               (WIFEXITED(s) ? " with status " + std::to_string(WEXITSTATUS(s))
                             : " by signal " + std::to_string(WTERMSIG(s))) +
               ", standard error '" + e.errori() + "'" +
               (*bersaglio.wine != '\0' && zero_e_niente
                    ? " (under wine, status 0 with nothing written is wine's loader leaving "
                      "because it lost its wineserver as the program started: not the "
                      "program's doing)"
                    : "") +
               ": " + differenza(testo_di(qui_attende), e.uscita());
    };
    ASSERT_TRUE(e.aspetta(uscita_fino_a_qui, testo_di(qui_attende))) << finita_prima();

    for (const Passo& passo : caso.passi) {
        SCOPED_TRACE("after typing \"" + passo.digitato + "\"");
        const bool chiude = passo.digitato == fine_input;
        if (chiude)
            e.chiudi_input();
        else
            e.scrivi(passo.digitato);
        if (pausa_sul_tubo(qui_attende, passo.atteso, chiude)) {
            qui_attende = "pausa";
            ASSERT_TRUE(e.aspetta(uscita_fino_a_qui, testo_di(qui_attende))) << finita_prima();
            e.scrivi(" ");
        }
        qui_attende = passo.atteso;
        if (qui_attende == "fine") {
            e.aspetta_la_fine(testo_di(qui_attende));
            ASSERT_PRED2(uscita_fino_a, e.uscita(), qui_attende);
        } else {
            ASSERT_TRUE(e.aspetta(uscita_fino_a_qui, testo_di(qui_attende))) << finita_prima();
        }
    }

    e.chiudi_input();
    e.aspetta_la_fine(testo_di("fine"));
    EXPECT_PRED2(uscita_fino_a, e.uscita(), "fine");
    EXPECT_EQ(e.errori(), "");
    ASSERT_TRUE(WIFEXITED(e.stato()));
    EXPECT_EQ(WEXITSTATUS(e.stato()), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, Dialogo, testing::ValuesIn(casi_di_qui()),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

} // namespace
