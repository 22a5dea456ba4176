/*
 * Reads the program's texts from a file and builds from them what a run should write, whole and up
 * to each waiting point. testo() feeds pezzi(), which lists the texts in writing order; tappe()
 * adds them up, and the later lookups take their text from there. Each table is a local static,
 * built at first use and then shared by reference; if building it throws, the next call tries
 * again.
 */
#include "dialogo.h"

#include <fstream>
#include <map>
#include <stdexcept>

const std::string& testo(const std::string& nome)
{
    static const auto testi = [] {
        std::ifstream file(CONTATTI_TESTI);
        if (!file)
            throw std::runtime_error(CONTATTI_TESTI ": cannot be read");
        std::map<std::string, std::string> t;
        for (std::string riga; std::getline(file, riga);) {
            // The last quote on the line closes the text, so quotes inside need no backslash. In
            // `nome "a"` spazio is 4 and fine 7, leaving index 6 as the text.
            const auto spazio = riga.find(" \""), fine = riga.rfind('"');
            if (riga.empty() || riga[0] == '#')
                continue;
            // With a single quote fine equals spazio + 1 and the line is refused; an empty text ""
            // passes.
            if (spazio == std::string::npos || fine <= spazio + 1)
                throw std::runtime_error(CONTATTI_TESTI ": not a name and a quoted text: " + riga);
            std::string valore;
            for (std::size_t i = spazio + 2; i < fine; i++) {
                // A backslash right before the closing quote has nothing to escape and stays as it
                // is.
                if (riga[i] != '\\' || i + 1 == fine) {
                    valore += riga[i];
                    continue;
                }
                const char c = riga[++i];
                valore += c == 'n'   ? '\n'
                          : c == 't' ? '\t'
                          : c == 'r' ? '\r'
                          : c == 'e' ? '\x1b'
                                     : c;
            }
            // A name given twice keeps its last text.
            t[riga.substr(0, spazio)] = valore;
        }
        return t;
    }();
    const auto trovato = testi.find(nome);
    if (trovato == testi.end())
        throw std::invalid_argument(CONTATTI_TESTI ": no text named " + nome);
    return trovato->second;
}

int contatti_nell_array() { return std::stoi(testo("contatti")); }

const std::vector<Pezzo>& pezzi()
{
    static const auto elenco = [] {
        std::vector<Pezzo> p;
        auto pezzo = [&](const std::string& nome, const Punto& punto = "") {
            p.push_back({nome, testo(nome), punto});
        };
        pezzo("banner");
        for (const char* punto : {"nome", "cognome", "eta", "telefono"})
            pezzo(punto, punto);
        pezzo("fine_del_primo");
        pezzo("banner_array");
        for (int n = 1; n <= contatti_nell_array(); n++) {
            const std::string num = std::to_string(n);
            pezzo("contatto");
            p.push_back({"the contact's number after 'contatto'", num, ""});
            p.push_back({"the line end after the contact's number", "\n", ""});
            for (const std::string punto : {"nome", "cognome", "eta", "telefono"})
                pezzo(punto + "_array", punto + " " + num);
        }
        return p;
    }();
    return elenco;
}

const std::vector<std::pair<Punto, std::string>>& tappe()
{
    static const auto elenco = [] {
        std::vector<std::pair<Punto, std::string>> t;
        std::string scritto;
        for (const Pezzo& p : pezzi()) {
            scritto += p.testo;
            // A piece without a point is only added up, so it shows in the text of the next point.
            if (!p.punto.empty())
                t.emplace_back(p.punto, scritto);
        }
        // No piece follows the last prompt, so "fine" has the same text as the point before it.
        t.emplace_back("fine", scritto);
        return t;
    }();
    return elenco;
}

std::string testo_fino_a(const Punto& punto)
{
    for (const auto& [p, testo] : tappe())
        if (p == punto)
            return testo;
    throw std::invalid_argument("no such point: " + punto);
}

std::string testo_completo() { return tappe().back().second; }

std::size_t inizio_secondo_schermo() { return testo_completo().find(testo("banner_array")); }

const std::vector<std::string>& corsa_tipica()
{
    static const auto risposte = [] {
        std::ifstream file(CONTATTI_CORSA);
        std::vector<std::string> r;
        for (std::string riga; std::getline(file, riga);)
            r.push_back(riga);
        // "fine" takes no answer: 5 contacts make 4 + 5 * 4 = 24 points, hence 24 lines. A file
        // that cannot be opened gives none and throws here too.
        if (r.size() + 1 != tappe().size())
            throw std::runtime_error(CONTATTI_CORSA ": not one answer for each point");
        return r;
    }();
    return risposte;
}

std::string corsa_tipica_digitata(std::size_t da, std::size_t a)
{
    std::string testo;
    for (std::size_t i = da; i < a && i < corsa_tipica().size(); i++)
        testo += corsa_tipica()[i] + "\n";
    return testo;
}

std::string lettere(std::size_t n)
{
    std::string s;
    // After z it starts again: 28 letters end in "ab".
    for (std::size_t i = 0; i < n; i++)
        s += static_cast<char>('a' + i % 26);
    return s;
}

std::string crlf(const std::string& testo)
{
    std::string r;
    for (char c : testo) {
        if (c == '\n')
            r += '\r';
        r += c;
    }
    return r;
}
