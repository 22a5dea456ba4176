// The program at a terminal: the clear sequence, the pause waiting for one
// key on the terminal itself, the terminal's settings put back on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dialogo.h"
#include "esecuzione.h"
#include "tasto.h"
#include "terminale.h"

namespace {

const std::string cancella = "\x1b[H\x1b[2J\x1b[3J";
const std::string invito = "Premere un tasto per continuare . . . ";

using Lettura = Terminale::Lettura;

// What this program's own clear and pause add to the screen: the clear
// sequence before each banner, the pause prompt between them.
class Schermo : public Mostrato {
  public:
    // On a dumb terminal (TERM=dumb) the clear writes nothing, and the
    // prompt shown again only goes back to the start of its line.
    explicit Schermo(bool muto = false)
        : Mostrato(muto ? "" : cancella), pulisci_(muto ? "" : cancella),
          ritorno_(muto ? "\r" : "\r\x1b[K")
    {
    }

    // The first screen's last line ends, then the pause prompt.
    void pausa()
    {
        programma_fino_a(inizio_secondo_schermo());
        aggiungi(invito);
    }

    // The key at the pause: not echoed; the pause ends its line, and the
    // second screen starts on a clean screen, up to its first prompt.
    void tasto()
    {
        aggiungi("\r\n" + pulisci_);
        programma_fino_a("nome 1");
    }

    // Continued in the foreground while it waits: the pause prompt again, on
    // the line the cursor is on, in place of what that line held.
    void ripresa() { aggiungi(ritorno_ + invito); }

  private:
    std::string pulisci_;
    std::string ritorno_;
};

// Types one line per prompt of the first screen, the last one included.
void digita_il_primo_schermo(Terminale& t, Schermo& s)
{
    s.programma_fino_a("nome");
    t.aspetta(s.atteso(), Lettura::input);
    const std::pair<std::string, Punto> righe[] = {
        {"Mario\n", "cognome"}, {"Rossi\n", "eta"}, {"30\n", "telefono"}};
    for (const auto& [riga, punto] : righe) {
        t.digita(riga);
        s.eco(riga);
        s.programma_fino_a(punto);
        t.aspetta(s.atteso(), Lettura::input);
    }
    t.digita("5551234\n");
    s.eco("5551234\n");
    s.pausa();
}

// ... and stops at the pause.
void fino_alla_pausa(Terminale& t, Schermo& s)
{
    digita_il_primo_schermo(t, s);
    t.aspetta(s.atteso(), Lettura::pausa);
}

// A key at the pause: the second screen follows, waiting at its first name.
void premi(Terminale& t, Schermo& s, const std::string& tasto)
{
    t.digita(tasto);
    s.tasto();
    t.aspetta(s.atteso(), Lettura::input);
}

// A name of 19 letters, the most a name holds: taken whole unless something
// typed before it was left in the input.
const std::string nome19 = "abcdefghijklmnopqrs\n";

// The settings the pause waits with: each key as it comes, not shown, with
// flow control off and IEXTEN off (on macOS and the BSDs the terminal keeps
// Ctrl-V and Ctrl-O for itself otherwise); the rest as the person had them,
// and a flag the terminal keeps fixed as it was.
struct termios alla_pausa(const struct termios& prima,
                          const std::optional<struct termios>& fissate = std::nullopt)
{
    struct termios t = prima;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    t.c_iflag &= static_cast<tcflag_t>(~IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (fissate) {
        auto fisso = [](tcflag_t a, tcflag_t p, tcflag_t f) { return (a & ~f) | (p & f); };
        t.c_iflag = fisso(t.c_iflag, prima.c_iflag, fissate->c_iflag);
        t.c_lflag = fisso(t.c_lflag, prima.c_lflag, fissate->c_lflag);
    }
    return t;
}

// While it waits, at a prompt or at the pause, it writes nothing and spends
// no CPU time.
void resta_fermo(Terminale& t, const Schermo& s)
{
    const long cpu = tempo_cpu(t.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(t.schermo(), s.atteso());
    EXPECT_LE(tempo_cpu(t.pid()) - cpu, 1);
}

void atteso_zero(Terminale& t)
{
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFEXITED(stato)) << "ended by signal " << WTERMSIG(stato);
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(t.errori(), "");
}

TEST(Terminale, UnaCorsaTipica)
{
    Terminale t;
    Schermo s;
    const struct termios prima = t.impostazioni();
    fino_alla_pausa(t, s);

    EXPECT_TRUE(stesse_impostazioni(alla_pausa(prima), t.impostazioni()));

    resta_fermo(t, s);

    premi(t, s, "x");
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
    resta_fermo(t, s);

    for (int n = 1; n <= 5; n++) {
        const std::string num = std::to_string(n);
        const std::pair<std::string, Punto> righe[] = {
            {"Anna\n", "cognome " + num},
            {"Bianchi\n", "eta " + num},
            {"2" + num + "\n", "telefono " + num},
            {"55" + num + "\n", n < 5 ? "nome " + std::to_string(n + 1) : "fine"}};
        for (const auto& [riga, punto] : righe) {
            t.digita(riga);
            s.eco(riga);
            s.programma_fino_a(punto);
            if (punto != "fine")
                t.aspetta(s.atteso(), Lettura::input);
        }
    }
    atteso_zero(t);
    t.aspetta_schermo(s.atteso());
}

// The README's "What it asks": its code blocks, each as its lines.
std::vector<std::vector<std::string>> blocchi_del_leggimi()
{
    std::ifstream leggimi(CONTATTI_LEGGIMI);
    std::vector<std::vector<std::string>> blocchi;
    bool nella_parte = false, nel_blocco = false;
    for (std::string riga; std::getline(leggimi, riga);) {
        if (riga.rfind("## ", 0) == 0)
            nella_parte = riga == "## What it asks";
        else if (nella_parte && riga.rfind("```", 0) == 0) {
            nel_blocco = !nel_blocco;
            if (nel_blocco)
                blocchi.emplace_back();
        } else if (nel_blocco)
            blocchi.back().push_back(riga);
    }
    return blocchi;
}

// What a block shows typed: the text after each prompt's " : ".
std::vector<std::string> risposte(const std::vector<std::string>& blocco)
{
    std::vector<std::string> r;
    for (const auto& riga : blocco)
        if (const auto dove = riga.find(" : "); riga.find("Inserisci") != std::string::npos)
            r.push_back(riga.substr(dove + 3));
    return r;
}

// Lines as a terminal of ours shows them, tabs and all.
std::vector<std::string> come_mostrate(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const auto& riga : righe)
        testo += riga + "\n";
    return schermata(crlf(testo)).righe;
}

// The README's sample dialogue is what the program shows for the answers
// typed in it: the whole first screen at the pause, and the second one up
// to where the README leaves off ("...").
TEST(Terminale, IlDialogoDelReadme)
{
    const auto blocchi = blocchi_del_leggimi();
    ASSERT_EQ(blocchi.size(), 2u) << CONTATTI_LEGGIMI << ": 'What it asks' shows two screens";
    const auto primo = risposte(blocchi[0]), secondo = risposte(blocchi[1]);
    ASSERT_EQ(primo.size(), 4u);
    ASSERT_EQ(secondo.size(), 4u);

    Terminale t;
    Schermo s;
    const Punto punti[] = {"nome", "cognome", "eta", "telefono"};
    for (std::size_t i = 0; i < 4; i++) {
        s.programma_fino_a(punti[i]);
        t.aspetta(s.atteso(), Lettura::input);
        t.digita(primo[i] + "\n");
        s.eco(primo[i] + "\n");
    }
    s.pausa();
    t.aspetta(s.atteso(), Lettura::pausa);
    EXPECT_EQ(come_mostrate(blocchi[0]), schermata(t.schermo()).righe)
        << "the README's first screen, then the program's";

    premi(t, s, "x");
    for (std::size_t i = 0; i < 4; i++) {
        t.digita(secondo[i] + "\n");
        s.eco(secondo[i] + "\n");
        s.programma_fino_a(i < 3 ? punti[i + 1] + " 1" : Punto("nome 2"));
        t.aspetta(s.atteso(), Lettura::input);
    }
    auto mostrato = come_mostrate(blocchi[1]);
    ASSERT_FALSE(mostrato.empty());
    ASSERT_EQ(mostrato.back().find_first_not_of(" "), mostrato.back().find("..."))
        << "the README's second screen ends with '...'";
    mostrato.pop_back();
    const auto schermo = schermata(t.schermo()).righe;
    ASSERT_GE(schermo.size(), mostrato.size());
    const std::vector<std::string> inizio(schermo.begin(),
                                          schermo.begin() + static_cast<long>(mostrato.size()));
    EXPECT_EQ(mostrato, inizio) << "the README's second screen, then the start of the program's";
}

// A key at the pause is consumed whole: a 19-character name typed next is
// still taken whole, and the program waits at the surname.
struct Tasto {
    std::string nome;
    std::string byte;
    std::string poi = ""; // the rest of the key, arriving once it waits for it (over ssh, say)
};

void PrintTo(const Tasto& t, std::ostream* os) { *os << t.nome; }

class TastiAllaPausa : public testing::TestWithParam<Tasto> {};

void nulla_resta(const Tasto& tasto, const Opzioni& o)
{
    Terminale t(o);
    Schermo s;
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

    t.digita(nome19);
    s.eco(nome19);
    s.programma_fino_a("cognome 1");
    t.aspetta(s.atteso(), Lettura::input);
}

TEST_P(TastiAllaPausa, NonLascianoNulla) { nulla_resta(GetParam(), {}); }

// However the program is started, the pause takes a key whole and puts the
// settings back: with no controlling terminal (setsid), or one whose
// /dev/tty is no terminal (a sandbox's /dev/null), on standard input, the
// terminal the person types at; with the terminal on a descriptor beyond
// what select() can watch (a parent that leaked descriptors), too.
struct Avvio {
    std::string nome;
    Opzioni opzioni;
};

void PrintTo(const Avvio& a, std::ostream* os) { *os << a.nome; }

class AvviiAllaPausa : public testing::TestWithParam<Avvio> {};

TEST_P(AvviiAllaPausa, UnTastoInteroComunque)
{
    if (GetParam().opzioni.dev_tty_nullo && !dev_tty_sostituibile())
        GTEST_SKIP() << "putting /dev/null in place of /dev/tty needs a mount namespace: root";
    nulla_resta(Tasto{"freccia", "\x1b[A"}, GetParam().opzioni);
}

Opzioni con(bool Opzioni::*scelta)
{
    Opzioni o;
    o.*scelta = true;
    return o;
}

Opzioni dal_descrittore(int primo)
{
    Opzioni o;
    o.primo_descrittore = primo;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Avvii, AvviiAllaPausa,
    testing::Values(Avvio{"senza_terminale_di_controllo", con(&Opzioni::nuova_sessione)},
                    Avvio{"dev_tty_non_terminale", con(&Opzioni::dev_tty_nullo)},
                    Avvio{"descrittore_oltre_fd_setsize", dal_descrittore(FD_SETSIZE)}),
    [](const testing::TestParamInfo<Avvio>& i) { return i.param.nome; });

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
    Opzioni o;
    o.ambiente = {GetParam().term};
    Terminale t(o);
    Schermo s(GetParam().muto);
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

// The program at a terminal that answers as macOS's does: poll() cannot
// wait on it, and its speeds are held apart from its flags.
Opzioni come_su_macos(Opzioni o = {})
{
    o.programma = CONTATTI_BIN_DINAMICO; // a preloaded library reaches no static program
    o.ambiente.push_back(std::string("LD_PRELOAD=") + CONTATTI_COME_MACOS);
    return o;
}

const char* const non_come_macos = "the library that answers as macOS is this machine's, "
                                   "preloaded into this machine's build: the emulated "
                                   "program has neither";

// The same keys where poll() cannot wait on a terminal, as on macOS: the
// rest of a key must still be waited for, and taken.
TEST_P(TastiAllaPausa, NonLascianoNullaComeSuMacos)
{
    if (sotto_emulatore())
        GTEST_SKIP() << non_come_macos;
    nulla_resta(GetParam(), come_su_macos());
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, TastiAllaPausa,
    testing::Values(Tasto{"lettera", "q"}, Tasto{"invio", "\r"}, Tasto{"spazio", " "},
                    Tasto{"ctrl_s", "\x13"}, Tasto{"ctrl_q", "\x11"}, Tasto{"ctrl_d", "\x04"},
                    Tasto{"freccia", "\x1b[A"}, Tasto{"f1", "\x1bOP"}, Tasto{"f5", "\x1b[15~"},
                    Tasto{"f1_console_linux", "\x1b[[A"}, Tasto{"f5_console_linux", "\x1b[[E"},
                    Tasto{"ctrl_freccia", "\x1b[1;5C"}, Tasto{"esc", "\x1b"},
                    Tasto{"alt_x", "\x1bx"}, Tasto{"alt_esc", "\x1b\x1b"},
                    Tasto{"alt_freccia_rxvt", "\x1b\x1b[A"}, Tasto{"alt_f1_rxvt", "\x1b\x1b[11~"},
                    Tasto{"shift_f1_rxvt", "\x1b[23$"}, Tasto{"alt_e_accentata", "\x1b\xc3\xa8"},
                    Tasto{"e_accentata", "\xc3\xa8"}, Tasto{"euro", "\xe2\x82\xac"},
                    Tasto{"emoji", "\xf0\x9f\x98\x80"}, Tasto{"freccia_in_due_tempi", "\x1b[", "A"},
                    Tasto{"euro_in_due_tempi", "\xe2", "\x82\xac"}),
    [](const testing::TestParamInfo<Tasto>& i) { return i.param.nome; });

// The same grammar on its own: bytes as they arrive, and how many of them
// the key takes. Whatever follows the key in time is the next key's, so it
// must be left alone; a byte that does not arrive ends the key.
struct Byte {
    std::string nome;
    std::string arrivano;
    std::size_t presi;
};

void PrintTo(const Byte& b, std::ostream* os) { *os << visibile(b.arrivano); }

class UnTasto : public testing::TestWithParam<Byte> {};

TEST_P(UnTasto, PrendeSoloISuoiByte)
{
    const std::string& arrivano = GetParam().arrivano;
    std::size_t presi = 1;
    resto_del_tasto(static_cast<unsigned char>(arrivano[0]), [&](unsigned char& byte) {
        if (presi == arrivano.size())
            return false; // nothing more in time
        byte = static_cast<unsigned char>(arrivano[presi++]);
        return true;
    });
    EXPECT_EQ(presi, GetParam().presi);
}

INSTANTIATE_TEST_SUITE_P(
    Grammatica, UnTasto,
    testing::Values(
        // plain bytes
        Byte{"lettera", "qz", 1}, Byte{"invio", "\rz", 1}, Byte{"ctrl_s", "\x13z", 1},
        Byte{"backspace", "\x7fz", 1},
        // Esc alone, Alt with Esc, [, O, x and è
        Byte{"esc", "\x1b", 1}, Byte{"alt_esc", "\x1b\x1b", 2}, Byte{"alt_parentesi", "\x1b[", 2},
        Byte{"alt_o", "\x1bO", 2}, Byte{"alt_x", "\x1bxz", 2},
        Byte{"alt_e_accentata", "\x1b\xc3\xa8z", 3},
        // control sequences, an intermediate byte among them (the cursor's shape)
        Byte{"freccia", "\x1b[Az", 3}, Byte{"ctrl_freccia", "\x1b[1;5Cz", 6},
        Byte{"f5", "\x1b[15~z", 5}, Byte{"forma_del_cursore", "\x1b[1 qz", 5},
        // the Linux console's F-keys
        Byte{"f1_console_linux", "\x1b[[Az", 4}, Byte{"f5_console_linux", "\x1b[[Ez", 4},
        Byte{"console_linux_a_meta", "\x1b[[", 3},
        // ESC O, alone and with a modifier
        Byte{"f1", "\x1bOPz", 3}, Byte{"shift_f1", "\x1bO2Pz", 4},
        // rxvt: Shift and Ctrl with F-keys, Alt with a sequence; no Alt with Alt
        Byte{"shift_f1_rxvt", "\x1b[23$z", 5}, Byte{"ctrl_f1_rxvt", "\x1b[11^z", 5},
        Byte{"alt_freccia_rxvt", "\x1b\x1b[Az", 4}, Byte{"alt_f1_rxvt", "\x1b\x1bOPz", 4},
        Byte{"tre_esc", "\x1b\x1b\x1bz", 3},
        // UTF-8, from the first lead byte of each length to the last
        Byte{"e_accentata", "\xc3\xa8z", 2}, Byte{"ultimo_di_due_byte", "\xdf\xbfz", 2},
        Byte{"euro", "\xe2\x82\xacz", 3}, Byte{"esclamativo_largo", "\xef\xbc\x81z", 3},
        Byte{"emoji", "\xf0\x9f\x98\x80z", 4}, Byte{"ultimo_di_unicode", "\xf4\x8f\xbf\xbfz", 4},
        // a character cut short
        Byte{"e_accentata_a_meta", "\xc3", 1}, Byte{"euro_a_meta", "\xe2\x82", 2},
        // Latin-1: the byte after a lead is no continuation
        Byte{"latin1_e_accentata", "\xe8zz", 2}, Byte{"latin1_due_accentate", "\xe8\xe9z", 2},
        // no lead byte: a continuation, overlong leads, beyond Unicode
        Byte{"continuazione_sola", "\xa8z", 1}, Byte{"lungo_c0", "\xc0\x80z", 1},
        Byte{"lungo_c1", "\xc1\xbfz", 1}, Byte{"oltre_unicode", "\xf5\x80\x80\x80z", 1},
        Byte{"byte_ff", "\xffz", 1},
        // a byte that fits no sequence ends it
        Byte{"sequenza_con_a_capo", "\x1b[1\n", 4}, Byte{"sequenza_con_utf8", "\x1b[1\xc3z", 4}),
    [](const testing::TestParamInfo<Byte>& i) { return i.param.nome; });

// What the tests take a terminal to show once sent a stream, for programs
// that draw it their own way (wine's console): each line drawn, and the
// cursor.
struct Disegno {
    std::string nome;
    std::string flusso;
    Schermata attesa;
};

void PrintTo(const Disegno& d, std::ostream* os) { *os << visibile(d.flusso); }

class Schermate : public testing::TestWithParam<Disegno> {};

TEST_P(Schermate, DisegnaComeUnTerminale)
{
    const Schermata vista = schermata(GetParam().flusso);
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

// How the job starts: with these signals ignored (nohup, `sh -c 'contatti &'`).
Opzioni ignorando(int segnale)
{
    Opzioni o;
    o.ignorati = {segnale};
    return o;
}

Opzioni in_sessione_propria()
{
    Opzioni o;
    o.nuova_sessione = true;
    return o;
}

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

class SegnaliAllaPausa : public testing::TestWithParam<Fine> {};

TEST_P(SegnaliAllaPausa, RimettonoIlTerminale)
{
    const Fine& f = GetParam();
    Terminale t(f.opzioni);
    Schermo s;
    const struct termios prima = t.impostazioni();
    fino_alla_pausa(t, s);

    if (f.tasti.empty())
        kill(t.pid(), f.segnale);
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

INSTANTIATE_TEST_SUITE_P(Segnali, SegnaliAllaPausa,
                         testing::Values(Fine{"ctrl_c", "\x03", SIGINT},
                                         Fine{"ctrl_backslash", "\x1c", SIGQUIT},
                                         Fine{"sigterm", "", SIGTERM}, Fine{"sighup", "", SIGHUP},
                                         Fine{"sigint_ignorato", "", SIGINT, ignorando(SIGINT)},
                                         Fine{"sighup_ignorato", "", SIGHUP, ignorando(SIGHUP)},
                                         Fine{"sigterm_senza_terminale_di_controllo", "", SIGTERM,
                                              in_sessione_propria()},
                                         // any signal whose own action ends the program
                                         Fine{"sigusr1", "", SIGUSR1}, Fine{"sigalrm", "", SIGALRM},
                                         Fine{"sigpipe", "", SIGPIPE},
                                         Fine{"tempo_reale", "", SIGRTMIN + 2},
                                         Fine{"sigusr1_ignorato", "", SIGUSR1, ignorando(SIGUSR1)},
                                         // and those a fault raises
                                         Fine{"sigsegv", "", SIGSEGV}, Fine{"sigabrt", "", SIGABRT},
                                         Fine{"sigbus", "", SIGBUS}),
                         [](const testing::TestParamInfo<Fine>& i) { return i.param.nome; });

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
    altro_in_primo_piano, // the shell gives the terminal to another job
    intr_altrove,         // stty intr ^X from another terminal
    isig_altrove,         // stty -isig from another terminal
    velocita_altrove      // stty 9600 from another terminal
};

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
};

void PrintTo(const Fermata& f, std::ostream* os) { *os << f.nome; }

class FermateAllaPausa : public testing::TestWithParam<Fermata> {};

TEST_P(FermateAllaPausa, LaPausaRiprendeComePrima)
{
    const Fermata& f = GetParam();
    const std::optional<struct termios>& fissate = f.opzioni.fissate;
    if (fissate && !fissabili())
        GTEST_SKIP() << "locking a terminal's flags (TIOCSLCKTRMIOS) needs root";
    if (f.opzioni.programma == CONTATTI_BIN_DINAMICO && sotto_emulatore())
        GTEST_SKIP() << non_come_macos;
    Terminale t(f.opzioni);
    Schermo s;
    struct termios prima = t.impostazioni();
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
            kill(t.pid(), SIGSTOP);
            break;
        case Azione::sigtstp:
            kill(t.pid(), SIGTSTP);
            break;
        case Azione::sigttin:
            kill(t.pid(), SIGTTIN);
            break;
        case Azione::sigcont:
            kill(t.pid(), SIGCONT);
            s.ripresa();
            break;
        case Azione::stty:
            t.stty();
            prima = dopo_stty(prima);
            continue; // the job is still stopped
        case Azione::intr_altrove:
        case Azione::isig_altrove:
        case Azione::velocita_altrove:
            for (struct termios* cambiate : {&altrove, &prima}) {
                if (azione == Azione::intr_altrove)
                    cambiate->c_cc[VINTR] = 0x18;
                else if (azione == Azione::isig_altrove)
                    cambiate->c_lflag &= static_cast<tcflag_t>(~ISIG);
                else if (cfsetispeed(cambiate, B9600) != 0 || cfsetospeed(cambiate, B9600) != 0)
                    FAIL() << "no 9600 baud";
            }
            t.imposta(altrove);
            continue; // the job is still stopped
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
        EXPECT_EQ(t.schermo(), s.atteso());
        return;
    }

    premi(t, s, f.tasto);
    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()));
    // nothing of the key is left for the next answer
    t.digita(nome19);
    s.eco(nome19);
    s.programma_fino_a("cognome 1");
    t.aspetta(s.atteso(), Lettura::input);
}

const Azione ctrl_z = Azione::ctrl_z, sigstop = Azione::sigstop, sigtstp = Azione::sigtstp,
             sigttin = Azione::sigttin, sigcont = Azione::sigcont, bg = Azione::in_sfondo,
             fg = Azione::in_primo_piano, stty = Azione::stty, altro = Azione::altro_in_primo_piano,
             intr_altrove = Azione::intr_altrove, isig_altrove = Azione::isig_altrove,
             velocita_altrove = Azione::velocita_altrove;

// A terminal that keeps these flags as they are (a driver that takes only
// part of a change and reports success).
Opzioni fissando(tcflag_t iflag, tcflag_t lflag)
{
    Opzioni o;
    o.fissate = termios{};
    o.fissate->c_iflag = iflag;
    o.fissate->c_lflag = lflag;
    return o;
}

// Started with SIGTTIN ignored, so that reading from the background fails
// instead of stopping it; and also SIGTTOU, on a terminal set `stty tostop`.
Opzioni lettura_in_sfondo_ignorata(bool anche_ttou)
{
    Opzioni o;
    o.ignorati = {SIGTTIN};
    if (anche_ttou) {
        o.ignorati.push_back(SIGTTOU);
        o.tostop = true;
    }
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Fermate, FermateAllaPausa,
    testing::Values(
        Fermata{"ctrl_z", {{ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"due_volte_ctrl_z", {{ctrl_z, SIGTSTP}, {fg}, {ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"sigstop", {{sigstop, SIGSTOP}, {fg}}},
        Fermata{"sigttin", {{sigttin, SIGTTIN}, {fg}}},
        Fermata{"ctrl_z_bg_fg", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}, {fg}}},
        Fermata{"sigstop_bg_fg", {{sigstop, SIGSTOP}, {bg, SIGTTIN}, {fg}}},
        Fermata{"ctrl_z_term", {{ctrl_z, SIGTSTP}}, SIGTERM},
        Fermata{"ctrl_z_hup", {{ctrl_z, SIGTSTP}}, SIGHUP},
        Fermata{"ctrl_z_bg_term", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}}, SIGTERM},
        Fermata{"ctrl_z_bg_hup", {{ctrl_z, SIGTSTP}, {bg, SIGTTIN}}, SIGHUP},
        Fermata{"sigstop_term", {{sigstop, SIGSTOP}}, SIGTERM}, Fermata{"sigcont", {{sigcont}}},
        Fermata{"ctrl_z_stty_fg", {{ctrl_z, SIGTSTP}, {stty}, {fg}, {ctrl_z, SIGTSTP}, {fg}}},
        Fermata{"sigstop_stty_fg", {{sigstop, SIGSTOP}, {stty}, {fg}}},
        Fermata{"sigstop_fg_sigcont_ignorato", {{sigstop, SIGSTOP}, {fg}}, 0, ignorando(SIGCONT)},
        // stopped and continued by a parent that leaves the terminal alone:
        // Ctrl-C, no longer the terminal's interrupt, is a key like any other
        Fermata{"sigstop_intr_altrove",
                {{sigstop, SIGSTOP}, {intr_altrove}, {sigcont}},
                0,
                con(&Opzioni::senza_controllo_dei_lavori),
                "\x03"},
        Fermata{"sigstop_isig_altrove",
                {{sigstop, SIGSTOP}, {isig_altrove}, {sigcont}},
                0,
                con(&Opzioni::senza_controllo_dei_lavori),
                "\x03"},
        Fermata{"sigstop_velocita_altrove",
                {{sigstop, SIGSTOP}, {velocita_altrove}, {sigcont}},
                0,
                con(&Opzioni::senza_controllo_dei_lavori)},
        // where the speeds are not among the flags, as on macOS
        Fermata{"sigstop_velocita_altrove_come_su_macos",
                {{sigstop, SIGSTOP}, {velocita_altrove}, {sigcont}},
                0,
                come_su_macos(con(&Opzioni::senza_controllo_dei_lavori))},
        // in the background, the terminal is not its to put back
        Fermata{"altro_in_primo_piano_sigtstp", {{altro}, {sigtstp, SIGTSTP}, {fg}}},
        Fermata{"ctrl_z_bg_ttin_ignorato",
                {{ctrl_z, SIGTSTP}, {bg}},
                0,
                lettura_in_sfondo_ignorata(false),
                "",
                true},
        Fermata{"ctrl_z_bg_tostop_ttou_ignorato",
                {{ctrl_z, SIGTSTP}, {bg}},
                0,
                lettura_in_sfondo_ignorata(true),
                "",
                true},
        // a terminal that would not turn flow control off, or leave canonical
        // mode: the pause still waits, for a whole line then
        Fermata{"sigcont_ixon_fisso", {{sigcont}}, 0, fissando(IXON, 0)},
        Fermata{"icanon_fisso", {}, 0, fissando(0, ICANON), "xyz\r"}),
    [](const testing::TestParamInfo<Fermata>& i) { return i.param.nome; });

// A job started in the background reaches the pause while the shell sits at
// its prompt, its line editor holding the terminal: the pause waits, stopped,
// until fg, and takes and puts back the terminal's normal settings, not the
// editor's. So too when the job was started with SIGTTOU ignored or blocked,
// which would otherwise let it set the terminal from the background.
struct Partenza {
    std::string nome;
    std::vector<int> ignorati;
    std::vector<int> bloccati;
};

void PrintTo(const Partenza& p, std::ostream* os) { *os << p.nome; }

class InSfondo : public testing::TestWithParam<Partenza> {};

TEST_P(InSfondo, AttendeIlPrimoPiano)
{
    Opzioni o;
    o.input = "Mario\nRossi\n30\n5551234\n";
    o.in_sfondo = true;
    o.ignorati = GetParam().ignorati;
    o.bloccati = GetParam().bloccati;
    Terminale t(o);
    const struct termios normali = t.normali();

    int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFSTOPPED(stato));
    EXPECT_EQ(WSTOPSIG(stato), SIGTTOU);
    EXPECT_TRUE(stesse_impostazioni(da_editor(normali), t.all_evento()));

    const std::string primo = crlf(testo_completo().substr(0, inizio_secondo_schermo()));
    t.in_primo_piano();
    t.aspetta(cancella + primo + invito, Lettura::pausa);
    EXPECT_TRUE(stesse_impostazioni(alla_pausa(normali), t.impostazioni()));

    t.digita("k");
    atteso_zero(t);
    EXPECT_TRUE(stesse_impostazioni(normali, t.impostazioni()));
}

INSTANTIATE_TEST_SUITE_P(Sfondo, InSfondo,
                         testing::Values(Partenza{"ttou_predefinito", {}, {}},
                                         Partenza{"ttou_ignorato", {SIGTTOU}, {}},
                                         Partenza{"ttou_bloccato", {}, {SIGTTOU}}),
                         [](const testing::TestParamInfo<Partenza>& i) { return i.param.nome; });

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
    // One run to the pause, then a key (or Ctrl-C, sent as SIGINT to the
    // program alone, not to strace); SIGTSTP at `chiamata` unless its name is
    // empty. The rest of the key, if any, is typed while the program is
    // stopped, and a 19-letter name then shows that none of it was lost.
    // Returns the trace.
    std::string corsa(const Chiamata& chiamata, bool ctrl_c, const std::string& tasto = "\r",
                      const std::string& resto = "")
    {
        const std::string traccia = cartella_.percorso() + "/traccia";
        Opzioni o;
        o.davanti = {strace_, "-o", traccia};
        if (!chiamata.nome.empty())
            for (const std::string& e :
                 {"trace=" + chiamata.nome, "inject=" + chiamata.nome + ":signal=SIGTSTP:when=" +
                                                std::to_string(chiamata.volta)}) {
                o.davanti.push_back("-e");
                o.davanti.push_back(e);
            }
        Terminale t(o);
        Schermo s;       // no stop, or one that fell outside the pause's hold
        Schermo ripreso; // continued while the pause held: its prompt again
        struct termios prima = t.normali();
        int fermate = 0;
        auto arrivato = [&](Lettura dove) {
            return t.adesso(s.atteso(), dove) || (fermate > 0 && t.adesso(ripreso.atteso(), dove));
        };

        // Meets each stop strace reports as a shell would, until `fatto`.
        auto attraverso_le_fermate = [&](const std::function<bool()>& fatto) {
            const auto limite = std::chrono::steady_clock::now() + scadenza();
            while (std::chrono::steady_clock::now() < limite) {
                const int viste = quante(leggi(traccia), "--- stopped by SIGTSTP");
                if (viste > fermate) {
                    fermate = viste;
                    EXPECT_TRUE(stesse_impostazioni(prima, t.impostazioni()))
                        << "stopped with the pause's settings";
                    if (viste == 1 && !resto.empty()) {
                        t.digita(resto);
                        // the terminal echoes it a moment later: before the
                        // pause is continued and turns echo off
                        const auto echeggiato = std::chrono::steady_clock::now() + scadenza();
                        while (t.schermo().size() < resto.size() ||
                               t.schermo().compare(t.schermo().size() - resto.size(), resto.size(),
                                                   resto) != 0) {
                            if (std::chrono::steady_clock::now() > echeggiato)
                                throw std::runtime_error("the rest of the key was not echoed");
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }
                    // a setting made at the shell meanwhile is the one kept
                    t.stty();
                    prima = dopo_stty(prima);
                    t.in_primo_piano();
                }
                if (fatto())
                    return;
            }
            throw std::runtime_error(
                "SIGTSTP at " + chiamata.nome + " #" + std::to_string(chiamata.volta) + ", " +
                std::to_string(fermate) + " stop(s) seen: expected the screen\n" +
                visibile(s.atteso()) + "\nbut it is\n" + visibile(t.schermo()) + "\nand the job\n" +
                come_sta(t.sessione()));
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
            attraverso_le_fermate([&] { return (stato = t.evento(2)).has_value(); });
            EXPECT_TRUE(WIFSIGNALED(*stato) && WTERMSIG(*stato) == SIGINT);
        } else {
            t.digita(tasto);
            for (Schermo* schermo : {&s, &ripreso}) {
                schermo->tasto();
            }
            attraverso_le_fermate([&] { return arrivato(Lettura::input); });
            if (!resto.empty()) {
                t.digita(nome19);
                for (Schermo* schermo : {&s, &ripreso}) {
                    schermo->eco(nome19);
                    schermo->programma_fino_a("cognome 1");
                }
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
    Cartella cartella_;
};

// qemu-riscv64 7 (Debian 12's) runs a signal handler without blocking its
// sa_mask, which no kernel does: tests/sa_mask.c shows it, in a few lines of
// its own, and CI runs it under each emulator. A SIGTSTP that falls inside
// the Ctrl-C handler is then taken there, before the terminal is put back.
bool ignora_sa_mask()
{
    const char* strumento = std::getenv("CONTATTI_TEST_STRUMENTO");
    if (strumento == nullptr || std::string(strumento).rfind("qemu-riscv64", 0) != 0)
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

TEST(Terminale, SospensioneInOgniIstanteDellaPausa)
{
    ConStrace c;
    if (c.strace_.empty())
        GTEST_SKIP() << "strace is not installed (Debian: strace)";

    for (const bool ctrl_c : {false, true}) {
        const std::string traccia = c.corsa({}, ctrl_c);
        const auto elenco = ctrl_c ? chiamate(traccia, "--- SIGINT", "")
                                   : chiamate(traccia, "\"/dev/tty\"", "close");
        ASSERT_GE(elenco.size(), 4u) << traccia;
        if (ctrl_c && ignora_sa_mask()) {
            std::cout << "[ SKIPPED  ] the " << elenco.size()
                      << " stops inside the Ctrl-C handler: qemu-riscv64 7 ignores a handler's "
                         "sa_mask (tests/sa_mask.c), so SIGTSTP is taken inside it\n";
            continue;
        }
        for (const Chiamata& chiamata : elenco) {
            SCOPED_TRACE((ctrl_c ? "Ctrl-C, SIGTSTP at " : "SIGTSTP at ") + chiamata.nome + " #" +
                         std::to_string(chiamata.volta));
            c.corsa(chiamata, ctrl_c);
            if (HasFatalFailure())
                return;
        }
    }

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

// Standard output to a file: the program's text goes there alone, and the
// pause speaks on the terminal, its prompt shown again there after a stop;
// so too with no controlling terminal (setsid), where the terminal is
// standard input.
TEST(Terminale, UscitaSuFileSenzaSequenze)
{
    for (const bool setsid : {false, true}) {
        SCOPED_TRACE(setsid ? "under setsid" : "in a job of the shell");
        Opzioni o;
        o.uscita_su_tubo = true;
        o.nuova_sessione = setsid;
        Terminale t(o);
        const std::string righe = "Mario\nRossi\n30\n5551234\n";
        t.digita(righe);

        // the typed lines echoed by the terminal, then the pause prompt on it
        std::string schermo = crlf(righe) + invito;
        t.aspetta(schermo, Lettura::pausa);
        EXPECT_EQ(t.tubo(), testo_completo().substr(0, inizio_secondo_schermo()));

        kill(t.pid(), SIGSTOP);
        ASSERT_TRUE(WIFSTOPPED(t.aspetta_evento()));
        t.in_primo_piano();
        schermo += "\r\x1b[K" + invito;
        t.aspetta(schermo, Lettura::pausa);

        t.digita("k");
        t.aspetta(schermo + "\r\n", Lettura::input);
        EXPECT_EQ(t.tubo(), testo_fino_a("nome 1"));

        t.digita("\x04"); // end of input
        atteso_zero(t);
        EXPECT_EQ(t.tubo(), testo_completo());
    }
}

// A job left in the background by a script that has ended (an orphaned
// process group) can never be brought to the foreground: the pause neither
// waits nor shows its prompt, nor spins, and the program runs through.
TEST(Terminale, OrfanoInSfondoNonAttende)
{
    Opzioni o;
    o.input = "Mario\nRossi\n30\n5551234\n";
    o.in_sfondo = true;
    // sh gives a background job /dev/null for input unless told otherwise
    // and it starts once the script has ended, or it could reach the pause
    // before, still a job the shell can bring back, and stop there
    o.davanti = {"/bin/sh", "-c",
                 "exec 3<&0; (while kill -0 $$ 2>/dev/null; do sleep 0.01; done; "
                 "exec \"$0\" \"$@\" <&3 3<&-) &"};
    Terminale t(o);
    const std::string testo = testo_completo();
    const std::size_t secondo = inizio_secondo_schermo();
    t.aspetta_schermo(cancella + crlf(testo.substr(0, secondo)) + cancella +
                      crlf(testo.substr(secondo)));
    // then it ends, leaving the session to the shell alone
    const auto limite = std::chrono::steady_clock::now() + scadenza();
    while (processi_della_sessione(t.sessione()).size() > 1 &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(processi_della_sessione(t.sessione()).size(), 1u) << "the program did not end";
}

TEST(Terminale, InputDaFileLaPausaAttendeComunque)
{
    Opzioni o;
    o.input = "Mario\nRossi\n30\n123abc\nRossi\n1\n1\n"
              "C\nD\n2\n2\nE\nF\n3\n3\nG\nH\n4\n4\nI\nJ\n5\n5\n";
    Terminale t(o);

    const std::string primo = crlf(testo_completo().substr(0, inizio_secondo_schermo()));
    t.aspetta(cancella + primo + invito, Lettura::pausa);
    t.digita(" ");
    atteso_zero(t);
    t.aspetta_schermo(cancella + primo + invito + "\r\n" + cancella +
                      crlf(testo_completo().substr(inizio_secondo_schermo())));
}

TEST(Terminale, IlTerminaleSparisceAllaPausa)
{
    Opzioni o;
    o.uscita_su_tubo = true;
    o.ignorati = {SIGHUP}; // as under nohup: the hang-up itself must end the pause
    Terminale t(o);
    const std::string righe = "Mario\nRossi\n30\n5551234\n";
    t.digita(righe);
    t.aspetta(crlf(righe) + invito, Lettura::pausa);

    t.riaggancia();
    atteso_zero(t);
    EXPECT_EQ(t.tubo(), testo_completo());
}

} // namespace
