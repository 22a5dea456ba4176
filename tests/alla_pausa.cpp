/*
 * Brings a program at a terminal to its first pause and past it, while a second object builds up
 * the text that should be on the screen by then. What is typed is recorded there too, before the
 * next wait compares the two. premi() and resta_fermo() therefore need both objects in step.
 */
#include "alla_pausa.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <thread>

const std::string& cancella() { return testo("pulisci"); }
const std::string& invito() { return testo("pausa"); }

void digita_il_primo_schermo(Terminale& t, PrevistoDaContatti& s)
{
    // the typical run's first four answers
    for (std::size_t i = 0; i < 4; i++) {
        s.programma_fino_a(tappe()[i].first);
        t.aspetta(s.atteso(), Lettura::input);
        const std::string riga = corsa_tipica()[i] + "\n";
        t.digita(riga);
        s.eco(riga);
    }
    // Only expected here; fino_alla_pausa() is what waits for it.
    s.pausa();
}

void fino_alla_pausa(Terminale& t, PrevistoDaContatti& s)
{
    digita_il_primo_schermo(t, s);
    t.aspetta(s.atteso(), Lettura::pausa);
}

void premi(Terminale& t, PrevistoDaContatti& s, const std::string& tasto)
{
    t.digita(tasto);
    s.tasto();
    t.aspetta(s.atteso(), Lettura::input);
}

struct termios come_le_prende(struct termios chieste, const struct termios& prima,
                              const std::optional<struct termios>& fissate)
{
    if (fissate) {
        // Bits set in f keep their earlier value, the others change as asked: a = 0100, p = 1010,
        // f = 0010 give 0110.
        auto fisso = [](tcflag_t a, tcflag_t p, tcflag_t f) { return (a & ~f) | (p & f); };
        chieste.c_iflag = fisso(chieste.c_iflag, prima.c_iflag, fissate->c_iflag);
        chieste.c_lflag = fisso(chieste.c_lflag, prima.c_lflag, fissate->c_lflag);
    }
    return chieste;
}

struct termios alla_pausa(const struct termios& prima, const std::optional<struct termios>& fissate)
{
    // Mirrors per_la_pausa() in src/console.cpp; the two must change together.
    struct termios t = prima;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    t.c_iflag &= static_cast<tcflag_t>(~IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return come_le_prende(t, prima, fissate);
}

void resta_fermo(Terminale& t, const PrevistoDaContatti& s)
{
    const long cpu = tempo_cpu(t.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(t.ricevuto(), s.atteso());
    // A wait that polled in a busy loop would use up processor time during the sleep.
    EXPECT_LE(tempo_cpu(t.pid()) - cpu, 1);
}

void atteso_zero(Terminale& t)
{
    const int stato = t.aspetta_evento();
    // Returns here after a signal, as the status then holds no exit code.
    ASSERT_TRUE(WIFEXITED(stato)) << "ended by signal " << WTERMSIG(stato);
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(t.errori(), "");
}
