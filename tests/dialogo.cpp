#include "dialogo.h"

#include <fstream>
#include <stdexcept>

const std::vector<std::pair<Punto, std::string>>& tappe()
{
    static const auto elenco = [] {
        std::vector<std::pair<Punto, std::string>> t;
        std::string testo = "\n\tstruttura creata con l'istruzione typedef\n\n";
        auto tappa = [&](const Punto& p, const std::string& aggiunta) {
            testo += aggiunta;
            t.emplace_back(p, testo);
        };
        tappa("nome", "\n\tInserisci il nome : ");
        tappa("cognome", "\n\tInserisci il cognome : ");
        tappa("eta", "\n\tInserisci l'eta' : ");
        tappa("telefono", "\n\tInserisci il telefono : ");
        testo += "\n\n";
        testo += "\n\tArray creato in una funzione utilizzando la struttura\n"
                 "\trinominata con l'istruzione typedef\n";
        for (int n = 1; n <= contatti_nell_array; n++) {
            const std::string num = std::to_string(n);
            testo += "\n\tContatto numero : " + num + "\n";
            tappa("nome " + num, "\n\tInserisci il nome : ");
            tappa("cognome " + num, "\tInserisci il cognome : ");
            tappa("eta " + num, "\tInserisci l'eta' : ");
            tappa("telefono " + num, "\tInserisci il telefono : ");
        }
        tappa("fine", "");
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

std::size_t inizio_secondo_schermo() { return testo_completo().find("\n\tArray creato"); }

const std::vector<std::string>& corsa_tipica()
{
    static const auto risposte = [] {
        std::ifstream file(CONTATTI_CORSA);
        std::vector<std::string> r;
        for (std::string riga; std::getline(file, riga);)
            r.push_back(riga);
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
