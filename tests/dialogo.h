// The text of a run, and the points in it where the program may wait.
// Without a terminal the text is the same for every input: what the input
// decides is only where the program stops to wait.
#ifndef CONTATTI_TEST_DIALOGO_H
#define CONTATTI_TEST_DIALOGO_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One of the program's texts, by its name in tests/testi.txt, the one
// file of them that the tests, the benchmark and CI read; throws on a name
// it does not hold.
const std::string& testo(const std::string& nome);

// How many contacts the second screen asks for.
int contatti_nell_array();

// Where the program waits: "nome", "cognome", "eta", "telefono" on the first
// screen, "nome 1" ... "telefono 5" on the second, and "fine" once it has ended.
using Punto = std::string;

// The text of a run piece by piece, in the order the program writes it:
// each a text of tests/testi.txt by its name (a contact's number and the
// line end after it, by what they are), and the point the program then
// waits at, if any.
struct Pezzo {
    std::string nome;
    std::string testo;
    Punto punto;
};
const std::vector<Pezzo>& pezzi();

// The points in order, each with the text written up to it; the last is "fine".
const std::vector<std::pair<Punto, std::string>>& tappe();

// Everything written up to a point; throws on an unknown point.
std::string testo_fino_a(const Punto& punto);

// The whole text of a run.
std::string testo_completo();

// Where the second screen starts in that text: the pause, and the clear
// that follows it, come right before.
std::size_t inizio_secondo_schermo();

// The typical run: one answer for each point where the program waits,
// in order, up to the last before "fine" (tests/corsa.txt, which the
// benchmark and CI read too).
const std::vector<std::string>& corsa_tipica();

// Its answers one after the other, each with its line end, from the
// `da`-th to before the `a`-th (all of them, by default).
std::string corsa_tipica_digitata(std::size_t da = 0, std::size_t a = SIZE_MAX);

// A text of `n` letters, a to z and again: a name or surname of a length.
std::string lettere(std::size_t n);

// A name of 19 letters, the most a name holds: taken whole unless something
// typed before it was left in the input. Inline, so that it is there before
// the tables of every file that include this one.
inline const std::string nome19 = lettere(19);

// The text with each line end as a terminal or Windows' text mode writes it.
std::string crlf(const std::string& testo);

#endif
