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

// The code blocks under a heading of a document ("### Un nome troppo
// lungo"), up to the next heading, each as its lines.
std::vector<std::vector<std::string>> blocchi_del_titolo(const std::string& file,
                                                         const std::string& titolo)
{
    std::ifstream documento(file);
    std::vector<std::vector<std::string>> trovati;
    bool sotto = false, nel_blocco = false;
    for (std::string riga; std::getline(documento, riga);) {
        if (!nel_blocco && riga.rfind('#', 0) == 0)
            sotto = riga == titolo;
        else if (sotto && riga.rfind("```", 0) == 0) {
            nel_blocco = !nel_blocco;
            if (nel_blocco)
                trovati.emplace_back();
        } else if (sotto && nel_blocco)
            trovati.back().push_back(riga);
    }
    return trovati;
}

// What a block shows typed: the text after each prompt of a contact, the
// first screen's prompts or the array's (`dell_array`), each as its texts
// name it; `mancante`, the first prompt no line starts with, if any.
std::vector<std::string> risposte(const std::vector<std::string>& blocco, bool dell_array,
                                  std::string& mancante)
{
    std::vector<std::string> r;
    mancante.clear();
    for (const char* punto : {"nome", "cognome", "eta", "telefono"}) {
        // the prompt as its line shows it, without the line ends before it
        const std::string nome = std::string(punto) + (dell_array ? "_array" : "");
        std::string invito = testo(nome);
        invito.erase(0, invito.find_first_not_of('\n'));
        bool trovato = false;
        for (const auto& riga : blocco)
            if (riga.rfind(invito, 0) == 0) {
                r.push_back(riga.substr(invito.size()));
                trovato = true;
            }
        if (!trovato && mancante.empty())
            mancante = "'" + visibile(invito) + "' (tests/testi.txt's " + nome + ")";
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
    const auto blocchi_ = blocchi_del_titolo(file, std::string("## ") + GetParam().parte);
    const std::string dove = file + ", part '" + GetParam().parte + "'";
    ASSERT_EQ(blocchi_.size(), 2u) << dove << " shows two screens";
    std::string mancante;
    const auto primo = risposte(blocchi_[0], false, mancante);
    ASSERT_EQ(primo.size(), 4u) << dove << ": the first screen shows four answers, each after "
                                << "its prompt; no line starts with the prompt " << mancante;
    const auto secondo = risposte(blocchi_[1], true, mancante);
    ASSERT_EQ(secondo.size(), 4u) << dove << ": the second screen shows the first contact's four "
                                  << "answers, each after its prompt; no line starts with the "
                                     "prompt "
                                  << mancante;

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

// A document's lines as a terminal lays them out, each on a line of its own
// however long: tabs to the next multiple of 8, no trailing blanks.
std::vector<std::string> con_le_tabulazioni(const std::vector<std::string>& righe)
{
    std::vector<std::string> fuori;
    for (const auto& riga : righe) {
        std::string r;
        for (const char c : riga)
            if (c == '\t')
                r.append(8 - r.size() % 8, ' ');
            else
                r += c;
        r.erase(r.find_last_not_of(' ') + 1);
        fuori.push_back(r);
    }
    return fuori;
}

// What bash writes among the program's lines, as the guide shows it (seen
// with bash 5.2 in an 80-column tmux): its prompt once the program has
// ended, on a line of its own after a signal ended it; after Ctrl-Z, the
// stopped job, the prompt and `fg` typed at it, then the job's command.
const std::string prompt_della_shell = "$ ";
const std::string fermato_dalla_shell =
    "\r\n[1]+  Stopped                 contatti\r\n" + prompt_della_shell + "fg\r\ncontatti\r\n";

// What the Italian guide shows a student will meet: each of its screens is
// what an 80-column terminal shows, since the program last cleared it, once
// the keys of its row are typed, each where the program waits for it (at
// the prompt or the pause named), and the program then waits, or has ended
// and bash's prompt follows. Ctrl-Z stops it; bash's fg brings it back.
struct Trappola {
    const char* nome;
    const char* titolo; // the heading its screen stands under, its first block
    std::vector<std::pair<Punto, std::string>> tasti; // where it waits, what is typed there
};

void PrintTo(const Trappola& t, std::ostream* os) { *os << t.nome; }

// Waits until what the terminal has been sent ends with `fine` and, if
// `leggendo`, the program sleeps reading; fails saying `perche`.
void finche_non_finisce_con(Terminale& t, const std::string& fine, bool leggendo,
                            const std::string& perche)
{
    aspetta_che(
        [&] {
            const std::string& visto = t.ricevuto();
            const bool li = visto.size() >= fine.size() &&
                            visto.compare(visto.size() - fine.size(), fine.size(), fine) == 0;
            return Sguardo{li && (!leggendo || t.dorme_leggendo()), leggendo && t.niente_piu(),
                           visto};
        },
        [&](bool) { return perche; });
}

class LaGuida : public testing::TestWithParam<Trappola> {};

// The keys of `tasti` typed into `t`, each where the program waits for it,
// then the screen since the last clear, as an 80-column terminal shows it
// with bash's words in their places, held to the first block of a
// document's heading (`file`, `titolo`), which `quale` names.
void mostra_la_schermata(Terminale& t, const std::string& file, const std::string& titolo,
                         const std::vector<std::pair<Punto, std::string>>& tasti,
                         const std::string& quale)
{
    const std::string dove = file + ", '" + titolo + "'";
    const auto schermate = blocchi_del_titolo(file, titolo);
    ASSERT_FALSE(schermate.empty()) << dove << ": no screen under that heading";
    // what the terminal is sent, bash's words in their places
    std::string flusso;
    std::size_t letto = 0;
    auto finora = [&] {
        flusso += t.ricevuto().substr(letto);
        letto = t.ricevuto().size();
    };
    for (const auto& passo : tasti) {
        const Punto& punto = passo.first; // not a binding: the lambdas below capture it
        // the prompt as written where the program waits: one of its texts, or the pause's
        const std::string invito_ = crlf(testo(punto));
        finche_non_finisce_con(t, invito_, true,
                               dove + ": the program never waited at '" + punto + "'");
        const std::size_t ctrl_z = passo.second.find('\x1a');
        const std::string prima = passo.second.substr(0, ctrl_z);
        t.digita(prima);
        if (ctrl_z == std::string::npos)
            continue;
        // Ctrl-Z as a person presses it, once what was typed before it is
        // shown: the terminal drops echo still on its way when it stops us
        const std::string mostrato = invito_ + prima;
        finche_non_finisce_con(t, mostrato, false, dove + ": '" + prima + "' not echoed");
        t.digita("\x1a");
        const int stato = t.aspetta_evento();
        ASSERT_TRUE(WIFSTOPPED(stato)) << dove << ": Ctrl-Z did not stop the program";
        finche_non_finisce_con(t, "^Z", false, dove + ": Ctrl-Z not echoed as ^Z");
        finora();
        flusso += fermato_dalla_shell;
        t.in_primo_piano();
        t.aspetta_la_shell();
        t.digita(passo.second.substr(ctrl_z + 1));
    }
    const auto atteso = con_le_tabulazioni(schermate[0]);
    std::vector<std::string> visto;
    std::optional<int> fine; // how it ended, once it has
    // the screen's difference is the test's finding, headed by it
    try {
        aspetta_che(
            [&] {
                const bool fermo = t.niente_piu();
                if (fermo && !fine.has_value())
                    fine = t.evento(0);
                std::string tutto = flusso + t.ricevuto().substr(letto);
                if (fine.has_value())
                    tutto += (WIFSIGNALED(*fine) ? "\r\n" : "") + prompt_della_shell;
                const std::size_t dopo = tutto.rfind(cancella());
                if (dopo != std::string::npos)
                    tutto.erase(0, dopo + cancella().size());
                // a terminal tall enough to keep every line since the clear
                visto = disegna(tutto, 1000, colonne_del_terminale).righe;
                return Sguardo{visto == atteso && fermo, fermo, tutto};
            },
            [&](bool) {
                std::string righe, guida;
                for (const auto& riga : visto)
                    righe += riga + "\n";
                for (const auto& riga : atteso)
                    guida += riga + "\n";
                return dove + ": " + quale + " is not what an 80-column terminal shows\n" +
                       differenza(guida, righe);
            });
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

TEST_P(LaGuida, MostraLaSchermataCheSiVede)
{
    Terminale t;
    mostra_la_schermata(t, CONTATTI_GUIDA, GetParam().titolo, GetParam().tasti,
                        "the guide's screen");
}

const std::vector<std::pair<Punto, std::string>> primo_schermo(const std::string& eta,
                                                               const std::string& telefono)
{
    return {{"nome", "Mario\n"}, {"cognome", "Rossi\n"}, {"eta", eta}, {"telefono", telefono}};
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
        Trappola{"cellulare", "### Un numero di cellulare",
                 piu(primo_schermo("30\n", "3331234567\n"), {"pausa", "x"})},
        Trappola{"numero_con_spazio", "### Un numero scritto con lo spazio",
                 piu(primo_schermo("30\n", "333 1234567\n"), {"pausa", "x"})},
        // the age and the telephone asked, the answer a word: the first
        // screen, which no longer waits at the telephone
        Trappola{"parola_all_eta",
                 "### Una parola al posto di un numero",
                 {{"nome", "Mario\n"}, {"cognome", "Rossi\n"}, {"eta", "trenta\n"}}},
        Trappola{"nome_di_21", "### Un nome troppo lungo", {{"nome", "Massimiliano Giovanni\n"}}},
        // two Enters at the pause: the second is the first name, unseen
        Trappola{"invio_in_piu_alla_pausa", "### Un numero scritto con lo spazio",
                 piu(primo_schermo("30\n", "5551234\n"), {"pausa", "\n\n"})},
        Trappola{"ctrl_c", "### Ctrl-C", {{"nome", "Mario\n"}, {"cognome", "\x03"}}},
        // what was typed before Ctrl-Z is gone: typed again after fg
        Trappola{"ctrl_z",
                 "### Ctrl-Z e fg",
                 {{"nome", "Mario\n"},
                  {"cognome", "Ros\x1a"
                              "Bianchi\n"},
                  {"eta", ""}}}),
    [](const testing::TestParamInfo<Trappola>& p) { return std::string(p.param.nome); });

// The exercises for the student (ESERCIZI.md): each solution, in
// esercizi/, run on its exercise's keys, shows the screen its exercise
// shows, as the guide's screens are held. Built for this machine alone:
// not under an emulator.
struct Esercizio {
    const char* nome;
    const char* titolo;    // its heading in ESERCIZI.md
    const char* soluzione; // its file in esercizi/, without .cpp
    std::vector<std::pair<Punto, std::string>> tasti;
};

void PrintTo(const Esercizio& e, std::ostream* os) { *os << e.nome; }

class LoSvolgimento : public testing::TestWithParam<Esercizio> {};

TEST_P(LoSvolgimento, MostraLaSchermataDellEsercizio)
{
    if (sotto_emulatore())
        GTEST_SKIP() << "the solutions are built for this machine alone";
    Terminale t(
        Opzioni().col_programma(std::string(CONTATTI_SOLUZIONI) + "/" + GetParam().soluzione));
    mostra_la_schermata(t, CONTATTI_ESERCIZI, GetParam().titolo, GetParam().tasti,
                        std::string("the screen of the solution esercizi/") + GetParam().soluzione +
                            ".cpp");
}

// The first screen's answers, then a key at the pause, then contacts of the
// array, each its four answers.
std::vector<std::pair<Punto, std::string>>
risposte_per(const std::vector<std::string>& primo,
             const std::vector<std::vector<std::string>>& array)
{
    std::vector<std::pair<Punto, std::string>> tasti;
    const Punto punti[] = {"nome", "cognome", "eta", "telefono"};
    for (std::size_t i = 0; i < primo.size(); i++)
        tasti.push_back({punti[i], primo[i] + "\n"});
    tasti.push_back({"pausa", "x"});
    for (const auto& contatto : array)
        for (std::size_t i = 0; i < contatto.size(); i++)
            tasti.push_back({punti[i] + "_array", contatto[i] + "\n"});
    return tasti;
}

// The typical run's answers (tests/corsa.txt), the five contacts of the array.
std::vector<std::vector<std::string>> cinque_contatti()
{
    std::vector<std::vector<std::string>> contatti;
    for (std::size_t i = 4; i + 3 < corsa_tipica().size(); i += 4)
        contatti.push_back({corsa_tipica().begin() + static_cast<long>(i),
                            corsa_tipica().begin() + static_cast<long>(i + 4)});
    return contatti;
}

INSTANTIATE_TEST_SUITE_P(
    Esercizi, LoSvolgimento,
    testing::Values(Esercizio{"mostra_i_contatti", "### Esercizio 1: mostra i contatti",
                              "1_mostra_i_contatti",
                              risposte_per({"Mario", "Rossi", "30", "5551234"}, cinque_contatti())},
                    // the array's first contact, then it waits at the second's name
                    Esercizio{"telefono_come_testo", "### Esercizio 2: il telefono come testo",
                              "2_telefono_come_testo",
                              piu(risposte_per({"Mario", "Rossi", "30", "333 1234567"},
                                               {{"Anna", "Bianchi", "25", "3331234567"}}),
                                  {"nome_array", ""})},
                    // at the pause: a word at the age, then a word at the telephone
                    Esercizio{"controlla_i_numeri",
                              "### Esercizio 3: controlla ogni numero",
                              "3_controlla_i_numeri",
                              {{"nome", "Mario\n"},
                               {"cognome", "Rossi\n"},
                               {"eta", "trenta\n"},
                               {"eta", "30 anni\n"},
                               {"telefono", "5551234\n"},
                               {"pausa", ""}}},
                    Esercizio{"struct_senza_typedef",
                              "### Esercizio 4: struct senza typedef",
                              "4_struct_senza_typedef",
                              {{"nome", "Mario\n"},
                               {"cognome", "Rossi\n"},
                               {"eta", "30\n"},
                               {"telefono", "5551234\n"},
                               {"pausa", ""}}}),
    [](const testing::TestParamInfo<Esercizio>& p) { return std::string(p.param.nome); });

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
    // beyond FD_SETSIZE poll() waits for the rest of a key: a lone Esc waits
    // there the whole 100 ms, and no longer
    tabella.push_back({{"esc", "\x1b"}, avvii[2]});
    return tabella;
}

class AllaPausa : public testing::TestWithParam<TastoAllaPausa> {};

TEST_P(AllaPausa, NonLasciaNulla)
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

INSTANTIATE_TEST_SUITE_P(Tasti, AllaPausa, testing::ValuesIn(tasti_per_modo()),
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
