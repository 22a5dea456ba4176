// contatti.exe as it comes in the .zip, unpacked alone into an empty folder
// and run at a console: under wine a program whose standard input is a
// terminal gets a console of its own, which wine draws on the terminal.
// There the command interpreter clears the console and pauses on it, and
// the pause takes its key from the console itself, so the key never
// reaches the program's input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    ASSERT_TRUE(riesce({CONTATTI_CMAKE, "-E", "tar", "xf", lo_zip()}, c.percorso())) << lo_zip();

    // one folder, holding the program and its three texts, nothing else
    const auto dentro = voci(c.percorso());
    ASSERT_EQ(dentro.size(), 1u);
    const std::string cartella = c.percorso() + "/" + *dentro.begin();
    EXPECT_EQ(voci(cartella),
              (std::set<std::string>{"LICENSE.txt", "NOTICE.txt", "README.txt", "contatti.exe"}));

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

} // namespace
