// Made-up inputs, from a fixed seed, of the kinds people and files send.
// For each, the program must wait exactly where its reads need more input
// (worked out from the input alone), and once the input ends it must end
// too: status 0, nothing on standard error, the whole text of a run.
#include <gtest/gtest.h>

#include <random>
#include <sys/wait.h>

#include "dialogo.h"
#include "esecuzione.h"
#include "modello.h"
#include "schermata.h"

namespace {

// Fixes the whole series of inputs, so a failure reported by input number can be run again. Any
// added, removed or reordered draw in Generatore changes what the later numbers stand for.
const unsigned seme = 20261215;
const int quanti = 400;

// The input for a person to read, cut short when long.
std::string in_breve(const std::string& s)
{
    if (s.size() <= 300)
        return visibile(s);
    // The limit counts raw bytes and is applied before visibile, so the shown text can come out
    // longer than 300 characters.
    return visibile(s.substr(0, 300)) + "... (" + std::to_string(s.size()) + " bytes)";
}

void prova_input(const std::string& input)
{
    Esecuzione e;
    e.scrivi(input);

    // The input is written but still open here, so the output must stop by itself at the point
    // worked out. With "fine" the program has to end without seeing the end of input.
    const Punto punto = dove_attende(input, false);
    if (punto == "fine")
        e.aspetta_la_fine(testo_completo());
    else
        EXPECT_TRUE(
            e.aspetta([&](const std::string& uscita) { return uscita == testo_fino_a(punto); },
                      testo_fino_a(punto)))
            << "expected at " << punto << ": " << differenza(testo_fino_a(punto), e.uscita());
    // Compared before chiudi_input, since closing lets the program go on past this point. A
    // failure here leaves prova_input only, skipping the second half.
    ASSERT_EQ(e.uscita(), testo_fino_a(punto)) << "expected at " << punto;

    e.chiudi_input();
    e.aspetta_la_fine(testo_completo());
    EXPECT_EQ(e.uscita(), testo_completo());
    EXPECT_EQ(e.errori(), "");
    // WEXITSTATUS has a meaning only after a normal exit, so a death by signal must stop the
    // checks here.
    ASSERT_TRUE(WIFEXITED(e.stato()));
    EXPECT_EQ(WEXITSTATUS(e.stato()), 0);
}

void prova(const std::string& input)
{
    // Placed outside the try so that the trace is still in force inside the handler.
    SCOPED_TRACE("input \"" + in_breve(input) + "\"");
    try {
        prova_input(input);
    } catch (const std::exception& errore) {
        // a timeout, say: report it with the seed and the input
        ADD_FAILURE() << errore.what();
    }
}

class Generatore {
  public:
    explicit Generatore(unsigned s) : caso_(s) {}

    std::string input()
    {
        std::string in = tra(0, 9) < 7 ? dialogo() : righe_a_caso();
        // end of input anywhere
        if (tra(0, 4) < 2)
            in.resize(static_cast<std::size_t>(tra(0, static_cast<int>(in.size()))));
        return in;
    }

  private:
    // Both ends are included, so an index into an array of 7 is tra(0, 6). Change the range
    // together with the array.
    int tra(int da, int a) { return std::uniform_int_distribution<int>(da, a)(caso_); }

    std::string fine_riga()
    {
        const int fine = tra(0, 19);
        // Of 20 draws, 17 give "\n", 2 give "\r\n" and 1 gives nothing, which joins this line to
        // the next.
        return fine < 17 ? "\n" : fine < 19 ? "\r\n" : "";
    }

    // A reply for each prompt in turn, mostly sound, now and then not, and
    // often fewer replies than prompts.
    std::string dialogo()
    {
        std::string in;
        // Half the time 24 replies, six full rounds of the four fields; otherwise 1 to 23, which
        // may stop in mid-round.
        const int risposte = tra(0, 1) ? 24 : tra(1, 23);
        for (int r = 0; r < risposte; r++) {
            const int campo = r % 4; // name, surname, age, telephone
            const bool sano = tra(0, 19) != 0;
            // A sound name has up to 19 bytes and a sound surname up to 29; both may be empty.
            if (campo < 2)
                in += sano ? parola(static_cast<std::size_t>(tra(0, campo ? 29 : 19)))
                           : testo(lunghezza());
            else
                in += sano ? std::to_string(tra(-99999, 2147483647)) : numero();
            in += sano ? "\n" : fine_riga();
        }
        return in;
    }

    std::string righe_a_caso()
    {
        std::string in;
        const int righe = tra(1, 30);
        for (int i = 0; i < righe; i++) {
            switch (tra(0, 5)) {
            case 0:
            case 1:
                in += testo(lunghezza());
                break;
            case 2:
            case 3:
                in += numero();
                break;
            case 4:
                break; // an empty line
            default:
                in += std::string(static_cast<std::size_t>(tra(1, 5)), tra(0, 1) ? ' ' : '\t');
            }
            in += fine_riga();
        }
        return in;
    }

    std::string parola(std::size_t n)
    {
        std::string p;
        // About one character in ten is a space, so a word may begin or end with one, or hold
        // nothing else.
        while (p.size() < n)
            p += tra(0, 9) ? static_cast<char>('a' + tra(0, 25)) : ' ';
        return p;
    }

    std::size_t lunghezza()
    {
        // Lengths just below, at and just above 20 and 30, drawn for 192 of the 400 values of
        // scelta (8 to 199).
        static const int vicino_ai_limiti[] = {0, 1, 5, 18, 19, 20, 21, 28, 29, 30, 31};
        const int scelta = tra(0, 399);
        // One draw in 400 gives a full mebibyte, rare enough to keep the run short.
        if (scelta == 0)
            return 1 << 20;
        if (scelta < 8)
            return static_cast<std::size_t>(tra(1000, 70000));
        if (scelta < 200)
            return static_cast<std::size_t>(vicino_ai_limiti[tra(0, 10)]);
        return static_cast<std::size_t>(tra(0, 40));
    }

    std::string testo(std::size_t n)
    {
        std::string t;
        while (t.size() < n) {
            const int tipo = tra(0, 19);
            if (tipo < 12)
                t += static_cast<char>('a' + tra(0, 25));
            else if (tipo == 12)
                t += ' ';
            else if (tipo == 13)
                t += '\t';
            else if (tipo == 14)
                t += '\0';
            else if (tipo == 15)
                t += static_cast<char>(tra(1, 31) == '\n' ? 1 : tra(1, 31)); // control
            else if (tipo == 16)
                t += static_cast<char>(tra(0x80, 0xff)); // not UTF-8
            else if (tipo == 17)
                t += "\xc3\xa8"; // è
            else if (tipo == 18)
                t += '\r';
            else
                t += static_cast<char>('0' + tra(0, 9));
        }
        // The two-byte character can overshoot by one: with n = 5 and 4 bytes present, t reaches 6
        // and is cut back, leaving a lone first byte.
        t.resize(n);
        return t;
    }

    std::string numero()
    {
        std::string n;
        // The count runs from -4 to 2, so only draws 5 and 6 put anything in front. A "\n" here
        // makes an extra empty or blank line before the number.
        for (int i = tra(0, 6) - 4; i > 0; i--)
            n += tra(0, 1) ? "\n" : " \t";
        static const char* const segni[] = {"", "", "", "+", "-", "--", "+-"};
        n += segni[tra(0, 6)];
        n += std::string(static_cast<std::size_t>(tra(0, 9) ? tra(0, 2) : 30), '0');
        // Values on either side of the signed and unsigned 32-bit and signed 64-bit limits, then 2
        // to the 64th, one past the unsigned maximum.
        static const char* const limiti[] = {
            "2147483647",          "2147483648",          "4294967295",          "4294967296",
            "9223372036854775807", "9223372036854775808", "18446744073709551616"};
        if (tra(0, 2) == 0) {
            n += limiti[tra(0, 6)];
        } else {
            // Zero digits is possible, leaving perhaps just a sign, a tail or nothing at all.
            const int cifre = tra(0, 19) ? tra(0, 12) : tra(20, 100); // far beyond 64 bits
            for (int i = 0; i < cifre; i++)
                n += static_cast<char>('0' + tra(0, 9));
        }
        static const char* const code[] = {"", "", "", ".5", "abc", " 555", "x", "\t", "e3"};
        n += code[tra(0, 8)];
        return n;
    }

    std::mt19937 caso_;
};

TEST(Generato, OgniTaglioDiUnaCorsaIntera)
{
    const std::string corsa = corsa_tipica_digitata();
    // The <= takes in both the empty input and the whole run.
    for (std::size_t taglio = 0; taglio <= corsa.size(); taglio++)
        prova(corsa.substr(0, taglio));
}

TEST(Generato, IngressiACaso)
{
    Generatore g(seme);
    // Stops at the first input that fails, so the last number reported is the one to look into.
    for (int i = 0; i < quanti && !HasFailure(); i++) {
        SCOPED_TRACE("seed " + std::to_string(seme) + ", input number " + std::to_string(i));
        prova(g.input());
    }
}

} // namespace
