// The pause at a terminal, and the keys it takes: the clear sequence, a
// whole key taken from the terminal itself however the program is started
// and whatever the terminal is, the settings put back; the README's own
// dialogue; output to a file; answers from a file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/wait.h>

#include "alla_pausa.h"
#include "dialogo.h"
#include "esecuzione.h"
#include "terminale.h"

namespace {

TEST(Terminale, UnaCorsaTipica)
{
    Terminale t;
    PrevistoDaContatti s;
    const struct termios prima = t.impostazioni();
    fino_alla_pausa(t, s);

    EXPECT_TRUE(stesse_impostazioni(alla_pausa(prima), t.impostazioni()));

    resta_fermo(t, s);

    premi(t, s, "x");
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
    resta_fermo(t, s);

    // the rest of the typical run, each answer then the point it waits at
    for (std::size_t i = 4; i < corsa_tipica().size(); i++) {
        const std::string riga = corsa_tipica()[i] + "\n";
        const Punto& punto = tappe()[i + 1].first;
        t.digita(riga);
        s.eco(riga);
        s.programma_fino_a(punto);
        if (punto != "fine")
            t.aspetta(s.atteso(), Lettura::input);
    }
    atteso_zero(t);
    t.aspetta_ricevuto(s.atteso());
}

// A document's code blocks under one of its parts (its "## " heading),
// each as its lines.
std::vector<std::vector<std::string>> blocchi(const std::string& file, const std::string& parte)
{
    std::ifstream documento(file);
    std::vector<std::vector<std::string>> trovati;
    bool nella_parte = false, nel_blocco = false;
    for (std::string riga; std::getline(documento, riga);) {
        if (riga.rfind("## ", 0) == 0)
            nella_parte = riga == "## " + parte;
        else if (nella_parte && riga.rfind("```", 0) == 0) {
            nel_blocco = !nel_blocco;
            if (nel_blocco)
                trovati.emplace_back();
        } else if (nel_blocco)
            trovati.back().push_back(riga);
    }
    return trovati;
}

// What a block shows typed: the text after each prompt of a contact, the
// first screen's prompts or the array's (`dell_array`), each as its texts
// name it.
std::vector<std::string> risposte(const std::vector<std::string>& blocco, bool dell_array)
{
    std::vector<std::string> r;
    for (const auto& riga : blocco)
        for (const char* punto : {"nome", "cognome", "eta", "telefono"}) {
            // the prompt as its line shows it, without the line ends before it
            std::string invito = testo(std::string(punto) + (dell_array ? "_array" : ""));
            invito.erase(0, invito.find_first_not_of('\n'));
            if (riga.rfind(invito, 0) == 0)
                r.push_back(riga.substr(invito.size()));
        }
    return r;
}

// Lines as a terminal of ours shows them, tabs and all.
std::vector<std::string> come_mostrate(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const auto& riga : righe)
        testo += riga + "\n";
    return disegna(crlf(testo)).righe;
}

// The sample dialogue of the README and of the Italian guide is what the
// program shows for the answers typed in it: the whole first screen at the
// pause, and the second one up to where the document leaves off ("...").
struct Documento {
    const char* file;
    const char* parte; // the part that shows the dialogue
};

void PrintTo(const Documento& d, std::ostream* os) { *os << d.file; }

class IlDialogo : public testing::TestWithParam<Documento> {};

TEST_P(IlDialogo, ComeLoMostraIlProgramma)
{
    const std::string file = GetParam().file;
    const auto blocchi_ = blocchi(file, GetParam().parte);
    const std::string dove = file + ", part '" + GetParam().parte + "'";
    ASSERT_EQ(blocchi_.size(), 2u) << dove << " shows two screens";
    const auto primo = risposte(blocchi_[0], false), secondo = risposte(blocchi_[1], true);
    ASSERT_EQ(primo.size(), 4u) << dove << ": the first screen shows four answers, "
                                << "each after its prompt's ' : '";
    ASSERT_EQ(secondo.size(), 4u) << dove << ": the second screen shows the first "
                                  << "contact's four answers, each after its prompt's ' : '";

    Terminale t;
    PrevistoDaContatti s;
    const Punto punti[] = {"nome", "cognome", "eta", "telefono"};
    for (std::size_t i = 0; i < 4; i++) {
        s.programma_fino_a(punti[i]);
        t.aspetta(s.atteso(), Lettura::input);
        t.digita(primo[i] + "\n");
        s.eco(primo[i] + "\n");
    }
    s.pausa();
    t.aspetta(s.atteso(), Lettura::pausa);
    EXPECT_EQ(come_mostrate(blocchi_[0]), disegna(t.ricevuto()).righe)
        << dove << ": its first screen, then the program's";

    premi(t, s, "x");
    for (std::size_t i = 0; i < 4; i++) {
        t.digita(secondo[i] + "\n");
        s.eco(secondo[i] + "\n");
        s.programma_fino_a(i < 3 ? punti[i + 1] + " 1" : Punto("nome 2"));
        t.aspetta(s.atteso(), Lettura::input);
    }
    auto mostrato = come_mostrate(blocchi_[1]);
    ASSERT_FALSE(mostrato.empty());
    ASSERT_EQ(mostrato.back().find_first_not_of(" "), mostrato.back().find("..."))
        << dove << ": its second screen ends with '...'";
    mostrato.pop_back();
    const auto schermo = disegna(t.ricevuto()).righe;
    ASSERT_GE(schermo.size(), mostrato.size());
    const std::vector<std::string> inizio(schermo.begin(),
                                          schermo.begin() + static_cast<long>(mostrato.size()));
    EXPECT_EQ(mostrato, inizio) << dove << ": its second screen, then the start of the program's";
}

INSTANTIATE_TEST_SUITE_P(Documenti, IlDialogo,
                         testing::Values(Documento{CONTATTI_README, "What it asks"},
                                         Documento{CONTATTI_GUIDA, "Che cosa chiede"}),
                         [](const testing::TestParamInfo<Documento>& p) {
                             return p.index == 0 ? std::string("readme") : std::string("leggimi");
                         });

// Lines without their trailing blanks: a document's code block has none
// it can be trusted with.
std::vector<std::string> senza_spazi_in_fondo(std::vector<std::string> righe)
{
    for (auto& riga : righe)
        riga.erase(riga.find_last_not_of(' ') + 1);
    return righe;
}

// The text a terminal has been sent since the program last cleared it, as
// lines, those blanks aside.
std::vector<std::string> dall_ultima_pulizia(const std::string& ricevuto)
{
    const std::size_t dopo = ricevuto.rfind(cancella());
    const std::string testo =
        dopo == std::string::npos ? ricevuto : ricevuto.substr(dopo + cancella().size());
    std::vector<std::string> righe;
    for (std::size_t inizio = 0;;) {
        const std::size_t fine = testo.find("\r\n", inizio);
        righe.push_back(testo.substr(inizio, fine - inizio));
        if (fine == std::string::npos)
            return senza_spazi_in_fondo(righe);
        inizio = fine + 2;
    }
}

// What the Italian guide shows a student will meet: each of its screens is
// what the terminal holds, since the program last cleared it, once the keys
// of its row are typed, each where the program waits for it (at the prompt
// or the pause named), and the program then waits or has ended.
struct Trappola {
    const char* nome;
    std::size_t blocco; // which screen of the part "Che cosa si incontra"
    std::vector<std::pair<Punto, std::string>> tasti; // where it waits, what is typed there
};

void PrintTo(const Trappola& t, std::ostream* os) { *os << t.nome; }

class LaGuida : public testing::TestWithParam<Trappola> {};

TEST_P(LaGuida, MostraLaSchermataCheSiVede)
{
    const auto schermate = blocchi(CONTATTI_GUIDA, "Che cosa si incontra");
    ASSERT_LT(GetParam().blocco, schermate.size())
        << CONTATTI_GUIDA << ", part 'Che cosa si incontra': screen " << GetParam().blocco
        << " is missing";
    Terminale t;
    for (const auto& passo : GetParam().tasti) {
        const Punto& punto = passo.first; // not a binding: the lambdas below capture it
        // the prompt as written where the program waits: one of its texts, or the pause's
        const std::string invito_ = crlf(testo(punto));
        aspetta_che(
            [&] {
                const std::string& visto = t.ricevuto();
                const bool li =
                    visto.size() >= invito_.size() &&
                    visto.compare(visto.size() - invito_.size(), invito_.size(), invito_) == 0;
                return Sguardo{li && t.dorme_leggendo(), t.niente_piu(), visto};
            },
            [&](bool) { return "the program never waited at '" + punto + "'"; });
        t.digita(passo.second);
    }
    const auto atteso = senza_spazi_in_fondo(schermate[GetParam().blocco]);
    std::vector<std::string> visto;
    aspetta_che(
        [&] {
            visto = dall_ultima_pulizia(t.ricevuto());
            return Sguardo{visto == atteso && t.niente_piu(), t.niente_piu(), t.ricevuto()};
        },
        [&](bool) {
            std::string righe;
            for (const auto& riga : visto)
                righe += "|" + riga + "|\n";
            return std::string(CONTATTI_GUIDA) + ", part 'Che cosa si incontra': screen " +
                   std::to_string(GetParam().blocco) + " is not what the program shows:\n" + righe;
        });
}

const std::vector<std::pair<Punto, std::string>> primo_schermo(const std::string& telefono)
{
    return {{"nome", "Mario\n"}, {"cognome", "Rossi\n"}, {"eta", "30\n"}, {"telefono", telefono}};
}

std::vector<std::pair<Punto, std::string>> piu(std::vector<std::pair<Punto, std::string>> a,
                                               const std::pair<Punto, std::string>& b)
{
    a.push_back(b);
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Trappole, LaGuida,
    testing::Values(
        Trappola{"cellulare", 0, piu(primo_schermo("3331234567\n"), {"pausa", "x"})},
        Trappola{"numero_con_spazio", 1, piu(primo_schermo("333 1234567\n"), {"pausa", "x"})},
        // two Enters at the pause: the second is the first name, unseen
        Trappola{"invio_in_piu_alla_pausa", 1, piu(primo_schermo("5551234\n"), {"pausa", "\n\n"})},
        Trappola{"nome_di_21", 2, {{"nome", "Massimiliano Giovanni\n"}}},
        Trappola{"ctrl_c", 3, {{"nome", "Mario\n"}, {"cognome", "\x03"}}}),
    [](const testing::TestParamInfo<Trappola>& p) { return std::string(p.param.nome); });

// A key at the pause is consumed whole: a 19-character name typed next is
// still taken whole, and the program waits at the surname.
struct Tasto {
    std::string nome;
    std::string byte;
    std::string poi = ""; // the rest of the key, arriving once it waits for it (over ssh, say)
};

// How the pause waits for the rest of a key: select() on the terminal; and
// where poll() cannot wait on a terminal, as on macOS, its queue looked at,
// also on a terminal beyond what select() can watch, where it turns to
// poll(). And however the program is started, the same: with no
// controlling terminal (setsid), or one whose /dev/tty is no terminal (a
// sandbox's /dev/null), on standard input, the terminal the person types
// at; with the terminal beyond FD_SETSIZE (a parent that leaked descriptors).
struct ModoDiAttesa {
    std::string nome;
    Opzioni avvio;
};

struct TastoAllaPausa {
    Tasto tasto;
    ModoDiAttesa modo;
};

void PrintTo(const TastoAllaPausa& t, std::ostream* os) { *os << t.modo.nome << t.tasto.nome; }

// Every key by each way of waiting, and one key by each way of starting.
std::vector<TastoAllaPausa> tasti_per_modo()
{
    const Tasto freccia = {"freccia", "\x1b[A"};
    const Tasto tasti[] = {
        {"lettera", "q"},
        {"invio", "\r"},
        {"spazio", " "},
        {"ctrl_s", "\x13"},
        {"ctrl_q", "\x11"},
        {"ctrl_d", "\x04"},
        freccia,
        {"f1", "\x1bOP"},
        {"f5", "\x1b[15~"},
        {"f1_console_linux", "\x1b[[A"},
        {"f5_console_linux", "\x1b[[E"},
        {"ctrl_freccia", "\x1b[1;5C"},
        {"esc", "\x1b"},
        {"alt_x", "\x1bx"},
        {"alt_esc", "\x1b\x1b"},
        {"alt_freccia_rxvt", "\x1b\x1b[A"},
        {"alt_f1_rxvt", "\x1b\x1b[11~"},
        {"shift_f1_rxvt", "\x1b[23$"},
        {"alt_e_accentata", "\x1b\xc3\xa8"},
        {"e_accentata", "\xc3\xa8"},
        {"euro", "\xe2\x82\xac"},
        {"emoji", "\xf0\x9f\x98\x80"},
        {"freccia_in_due_tempi", "\x1b[", "A"},
        {"euro_in_due_tempi", "\xe2", "\x82\xac"},
    };
    const ModoDiAttesa attese[] = {
        {"", Opzioni()},
        {"come_su_macos_", Opzioni().come_su_macos()},
        {"oltre_fd_setsize_macos_", Opzioni().dal_descrittore(FD_SETSIZE).come_su_macos()},
    };
    const ModoDiAttesa avvii[] = {
        {"senza_terminale_di_controllo_", Opzioni().in_sessione_propria()},
        {"dev_tty_non_terminale_", Opzioni().con_dev_tty_nullo()},
        {"descrittore_oltre_fd_setsize_", Opzioni().dal_descrittore(FD_SETSIZE)},
    };
    std::vector<TastoAllaPausa> tabella;
    for (const ModoDiAttesa& modo : attese)
        for (const Tasto& tasto : tasti)
            tabella.push_back({tasto, modo});
    for (const ModoDiAttesa& modo : avvii)
        tabella.push_back({freccia, modo});
    return tabella;
}

class UnTasto : public testing::TestWithParam<TastoAllaPausa> {};

TEST_P(UnTasto, NonLasciaNulla)
{
    const Tasto& tasto = GetParam().tasto;
    const Opzioni& o = GetParam().modo.avvio;
    if (const std::string perche = non_avviabile(o); !perche.empty())
        GTEST_SKIP() << perche;

    Terminale t(o);
    PrevistoDaContatti s;
    const struct termios prima = t.impostazioni();
    fino_alla_pausa(t, s);

    const auto premuto = std::chrono::steady_clock::now();
    t.digita(tasto.byte);
    if (!tasto.poi.empty()) {
        t.aspetta_il_resto();
        t.digita(tasto.poi);
    }
    s.tasto();
    t.aspetta(s.atteso(), Lettura::input);
    EXPECT_LT(std::chrono::steady_clock::now() - premuto, un_attimo())
        << "the pause held on after its key";
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));

    digita_nome19(t, {&s});
    t.aspetta(s.atteso(), Lettura::input);
}

INSTANTIATE_TEST_SUITE_P(Tasti, UnTasto, testing::ValuesIn(tasti_per_modo()),
                         [](const testing::TestParamInfo<TastoAllaPausa>& i) {
                             return i.param.modo.nome + i.param.tasto.nome;
                         });

// On a dumb terminal no escape sequence is written: the clears write
// nothing, and the prompt shown again after a stop only goes back to the
// start of its line. A terminal that does not say what it is gets them.
struct TipoDiTerminale {
    std::string nome;
    std::string term; // as the environment gives it: TERM=..., or TERM alone for none
    bool muto;
};

void PrintTo(const TipoDiTerminale& t, std::ostream* os) { *os << t.nome; }

class TipiDiTerminale : public testing::TestWithParam<TipoDiTerminale> {};

TEST_P(TipiDiTerminale, SequenzeSoloSeLePrende)
{
    Terminale t(Opzioni().con_ambiente(GetParam().term));
    PrevistoDaContatti s(GetParam().muto);
    fino_alla_pausa(t, s);

    kill(t.pid(), SIGSTOP);
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFSTOPPED(stato));
    t.in_primo_piano();
    s.ripresa();
    t.aspetta(s.atteso(), Lettura::pausa);

    premi(t, s, "\r");
}

INSTANTIATE_TEST_SUITE_P(Terminale, TipiDiTerminale,
                         testing::Values(TipoDiTerminale{"muto", "TERM=dumb", true},
                                         TipoDiTerminale{"senza_nome", "TERM", false},
                                         TipoDiTerminale{"xterm", "TERM=xterm-256color", false}),
                         [](const testing::TestParamInfo<TipoDiTerminale>& i) {
                             return i.param.nome;
                         });

// Standard output to a file: the program's text goes there alone, and the
// pause speaks on the terminal, its prompt shown again there after a stop;
// so too with no controlling terminal (setsid), where the terminal is
// standard input.
TEST(Terminale, UscitaSuFileSenzaSequenze)
{
    for (const bool setsid : {false, true}) {
        SCOPED_TRACE(setsid ? "under setsid" : "in a job of the shell");
        const Opzioni su_un_tubo = Opzioni().su_un_tubo();
        Terminale t(setsid ? su_un_tubo.in_sessione_propria() : su_un_tubo);
        const std::string righe = corsa_tipica_digitata(0, 4); // the first screen
        t.digita(righe);

        // the typed lines echoed by the terminal, then the pause prompt on it
        std::string schermo = crlf(righe) + invito();
        t.aspetta(schermo, Lettura::pausa);
        EXPECT_EQ(t.tubo(), testo_completo().substr(0, inizio_secondo_schermo()));

        kill(t.pid(), SIGSTOP);
        ASSERT_TRUE(WIFSTOPPED(t.aspetta_evento()));
        t.in_primo_piano();
        schermo += testo("di_nuovo") + invito();
        t.aspetta(schermo, Lettura::pausa);

        t.digita("k");
        t.aspetta(schermo + "\r\n", Lettura::input);
        EXPECT_EQ(t.tubo(), testo_fino_a("nome 1"));

        t.digita("\x04"); // end of input
        atteso_zero(t);
        EXPECT_EQ(t.tubo(), testo_completo());
    }
}

TEST(Terminale, InputDaFileLaPausaAttendeComunque)
{
    // the typical run, but for letters after the first telephone number:
    // they become the first name of the array, without a wait
    Terminale t(
        Opzioni().con_input(corsa_tipica_digitata(0, 3) + "123abc\n" + corsa_tipica_digitata(5)));

    const std::string primo = crlf(testo_completo().substr(0, inizio_secondo_schermo()));
    t.aspetta(cancella() + primo + invito(), Lettura::pausa);
    t.digita(" ");
    atteso_zero(t);
    t.aspetta_ricevuto(cancella() + primo + invito() + "\r\n" + cancella() +
                       crlf(testo_completo().substr(inizio_secondo_schermo())));
}

} // namespace
