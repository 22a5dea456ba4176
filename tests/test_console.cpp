// contatti.exe as it comes in the .zip, unpacked alone into an empty folder
// and run at a console: under wine a program whose standard input is a
// terminal gets a console of its own, which wine draws on the terminal.
// There the command interpreter clears the console and pauses on it, and
// the pause takes its key from the console itself, so the key never
// reaches the program's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dialogo.h"
#include "esecuzione.h"
#include "terminale.h"

namespace {

// The .zip that CONTATTI_TEST_ZIP names, else the one the Windows build made.
std::string lo_zip()
{
    const char* zip = std::getenv("CONTATTI_TEST_ZIP");
    return zip != nullptr ? zip : CONTATTI_ZIP_PREDEFINITO;
}

// Runs a command to its end; true if it ended with status 0.
bool riesce(const std::vector<std::string>& parole, const std::string& cartella)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cartella.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv = per_exec(parole);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int stato = 0;
    return pid > 0 && waitpid(pid, &stato, 0) == pid && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

std::set<std::string> voci(const std::string& cartella)
{
    std::set<std::string> nomi;
    for (const auto& voce : std::filesystem::directory_iterator(cartella))
        nomi.insert(voce.path().filename().string());
    return nomi;
}

// The .zip unpacked into `dove`, a folder made in `c` (itself when empty):
// the one folder it holds, which must hold the program, its launcher,
// their texts and the lesson's sources, nothing else.
std::string estratto(const Cartella& c, const std::string& dove = "")
{
    const std::string base = dove.empty() ? c.percorso() : c.percorso() + "/" + dove;
    std::filesystem::create_directories(base);
    if (!riesce({CONTATTI_CMAKE, "-E", "tar", "xf", lo_zip()}, base))
        throw std::runtime_error("could not unpack " + lo_zip());
    const auto dentro = voci(base);
    if (dentro.size() != 1)
        throw std::runtime_error(lo_zip() + " does not unpack into one folder");
    const std::string cartella = base + "/" + *dentro.begin();
    const std::set<std::string> attese = {"ESERCIZI.txt", "LEGGIMI.txt", "LICENSE.txt",
                                          "NOTICE.txt",   "avvia.cmd",   "contatti.exe",
                                          "sorgenti"};
    if (voci(cartella) != attese)
        throw std::runtime_error(lo_zip() + " holds other files than its program, its launcher, "
                                            "their texts, the exercises and sorgenti/");
    return cartella;
}

// Wine's console takes the terminal for its own (no echo, a key at a time)
// when the program first reads; until then the terminal would echo what is
// typed and hand over whole lines. A person is slower than that; the test
// waits for it.
void console_in_lettura(Terminale& t)
{
    aspetta_che(
        [&] {
            if ((t.impostazioni().c_lflag & (ICANON | ECHO)) == 0)
                return Sguardo{true};
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Sguardo{};
        },
        [](bool) { return "wine's console never took the terminal"; });
}

// What the interpreter's pause writes, in the C locale the test gives wine.
const std::string pausa_di_wine = "Press any key to continue... ";

TEST(Console, ExeDelloZipAllaConsole)
{
    Cartella c;
    ASSERT_FALSE(c.percorso().empty());
    const std::string cartella = estratto(c);

    Terminale t(Opzioni()
                    .col_programma(cartella + "/contatti.exe")
                    .con_ambiente("WINEPREFIX=" CONTATTI_WINEPREFIX)
                    .con_ambiente("WINEDEBUG=-all")
                    .con_ambiente("LC_ALL=C"));
    Previsto a;

    // the console cleared, then the first screen as it is typed
    a.programma_fino_a("nome");
    t.aspetta_schermata(disegna(a.atteso()));
    console_in_lettura(t);
    // the typical run's first four answers, Enter as the console sends it
    for (std::size_t i = 0; i < 3; i++) {
        t.digita(corsa_tipica()[i] + "\r");
        a.eco(corsa_tipica()[i] + "\n");
        a.programma_fino_a(tappe()[i + 1].first);
        t.aspetta_schermata(disegna(a.atteso()));
    }
    t.digita(corsa_tipica()[3] + "\r");
    a.eco(corsa_tipica()[3] + "\n");
    a.programma_fino_a(inizio_secondo_schermo());
    a.aggiungi(pausa_di_wine);
    t.aspetta_schermata(disegna(a.atteso()));

    // it waits there: nothing changes and nothing runs
    const long cpu = tempo_cpu_della_sessione(t.sessione());
    EXPECT_FALSE(t.evento(500).has_value()) << "it did not wait at the pause";
    EXPECT_EQ(disegna(t.ricevuto()), disegna(a.atteso()));
    EXPECT_LE(tempo_cpu_della_sessione(t.sessione()) - cpu, 2);

    // A letter, as a person presses one: wine's pause does not end on every
    // key (arrows and Esc leave it waiting), as Windows' own does. The
    // second screen follows on a cleared console, and a name of 19 letters
    // is taken whole: the letter did not reach the program.
    t.digita("q");
    a.pulito();
    a.programma_fino_a("nome 1");
    t.aspetta_schermata(disegna(a.atteso()));
    digita_nome19(t, {&a}, "\r");
    t.aspetta_schermata(disegna(a.atteso()));
    EXPECT_FALSE(t.evento(300).has_value()) << "it did not wait at the surname";

    // the rest of the typical run
    for (std::size_t i = 5; i < corsa_tipica().size(); i++) {
        t.digita(corsa_tipica()[i] + "\r");
        a.eco(corsa_tipica()[i] + "\n");
        a.programma_fino_a(tappe()[i + 1].first);
    }
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    t.aspetta_schermata(disegna(a.atteso()));
}

// Double-clicked, the launcher runs the contatti.exe beside it and, once
// the program has ended, keeps the window on its last screen until a key;
// wherever the .zip went, a folder with a space and an accented letter
// too. It is started from the folder above its own, as `cmd /c` with its
// full path, the way a double click starts it, so one that looked for the
// program in the current folder or on PATH would not find it.
class Lanciatore : public testing::TestWithParam<const char*> {};

// The launcher at `percorso` started so, from `c`'s folder.
Opzioni al_doppio_clic(const Cartella& c, const std::string& percorso)
{
    std::string lanciatore = "Z:" + percorso; // wine's Z: is /
    std::replace(lanciatore.begin(), lanciatore.end(), '/', '\\');
    return Opzioni()
        .sotto({"/usr/bin/env", "-C", c.percorso()})
        .col_programma("cmd")
        .con_argomenti({"/c", lanciatore})
        .con_ambiente("WINEPREFIX=" CONTATTI_WINEPREFIX)
        .con_ambiente("WINEDEBUG=-all")
        // UTF-8, so that wine can name an accented folder; the pause still
        // speaks English
        .con_ambiente("LC_ALL=C.UTF-8");
}

TEST_P(Lanciatore, TieneLUltimaSchermataFinoAUnTasto)
{
    Cartella c;
    ASSERT_FALSE(c.percorso().empty());
    const std::string cartella = estratto(c, GetParam());
    Terminale t(al_doppio_clic(c, cartella + "/avvia.cmd"));
    Previsto a;
    a.programma_fino_a("nome");
    t.aspetta_schermata(disegna(a.atteso()));
    console_in_lettura(t);
    for (std::size_t i = 0; i < corsa_tipica().size(); i++) {
        t.digita(corsa_tipica()[i] + "\r");
        a.eco(corsa_tipica()[i] + "\n");
        if (i == 3) { // the program's own pause, then the second screen
            a.programma_fino_a(inizio_secondo_schermo());
            a.aggiungi(pausa_di_wine);
            t.aspetta_schermata(disegna(a.atteso()));
            t.digita("q");
            a.pulito();
        }
        a.programma_fino_a(tappe()[i + 1].first);
    }
    // the program has ended: the fifth contact still shown, a blank line,
    // and the launcher's pause
    a.eco("\n");
    a.aggiungi(pausa_di_wine);
    t.aspetta_schermata(disegna(a.atteso()));
    EXPECT_FALSE(t.evento(500).has_value()) << "the window closed without waiting for a key";
    EXPECT_EQ(disegna(t.ricevuto()), disegna(a.atteso()));

    t.digita("q");
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
}

INSTANTIATE_TEST_SUITE_P(Zip, Lanciatore, testing::Values("", "Cartella di Lucia Bianchi è qui"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return *p.param == '\0' ? std::string("cartella_qualunque")
                                                     : std::string("spazio_e_accento");
                         });

// What cmd writes for the lines of a batch file from `etichetta` on, up to
// its first `pause`: each `echo TEXT` as a line TEXT, each `echo.` as an
// empty one, as a console is sent them.
std::string scritto_da(const std::string& file, const std::string& etichetta)
{
    std::ifstream in(file);
    std::string riga;
    std::string scritto;
    bool dentro = false;
    while (std::getline(in, riga)) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (riga == etichetta)
            dentro = true;
        else if (dentro && riga == "pause")
            return scritto;
        else if (dentro && riga == "echo.")
            scritto += "\r\n";
        else if (dentro && riga.rfind("echo ", 0) == 0)
            scritto += riga.substr(5) + "\r\n";
    }
    throw std::runtime_error(file + ": no lines from " + etichetta + " to a pause");
}

// Opened from inside the .zip, or copied out alone, the launcher has no
// program beside it: it says in Italian what to do, waits for a key so
// that a double-clicked window can be read, and ends with status 1.
TEST(LanciatoreDaSolo, DiceDiEstrarreTuttoLoZip)
{
    Cartella c;
    ASSERT_FALSE(c.percorso().empty());
    const std::string solo = c.percorso() + "/solo";
    std::filesystem::create_directories(solo);
    std::filesystem::copy_file(estratto(c, "zip") + "/avvia.cmd", solo + "/avvia.cmd");
    const std::string atteso = scritto_da(solo + "/avvia.cmd", ":manca") + pausa_di_wine;
    ASSERT_NE(atteso.find("contatti.exe"), std::string::npos)
        << "avvia.cmd: no word of contatti.exe";

    Terminale t(al_doppio_clic(c, solo + "/avvia.cmd"));
    t.aspetta_schermata(disegna(atteso));
    EXPECT_FALSE(t.evento(500).has_value()) << "the window closed without waiting for a key";
    t.digita("q");
    const int stato = t.aspetta_evento();
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 1) << "avvia.cmd without contatti.exe: not a failure";
}

} // namespace
