#include "modello.h"

#include <climits>
#include <vector>

namespace {

// Reached the end of what was typed so far: the program waits here.
struct Attende {};

class Input {
  public:
    Input(const std::string& testo, bool chiuso) : testo_(testo), chiuso_(chiuso) {}

    bool buono() const { return !fallito_ && !fine_; }

    // Reads into a text field of `capacita` characters, terminator included.
    void riga(std::size_t capacita)
    {
        std::size_t salvati = 0;
        for (;;) {
            const int c = guarda();
            if (c == NESSUNO) {
                fine_ = true;
                fallito_ = fallito_ || salvati == 0;
                return;
            }
            if (c == '\n') {
                ++pos_;
                return;
            }
            if (salvati + 1 == capacita) {
                fallito_ = true; // too long: the rest of the line stays
                return;
            }
            ++pos_;
            ++salvati;
        }
    }

    // Reads a 32-bit signed decimal number, after any white space.
    void numero()
    {
        int c;
        while (spazio(c = guarda()))
            ++pos_;
        if (c == NESSUNO) {
            fine_ = fallito_ = true;
            return;
        }
        bool negativo = false;
        if (c == '+' || c == '-') {
            negativo = c == '-';
            ++pos_;
            c = guarda();
        }
        long long valore = 0;
        bool cifre = false, troppo = false;
        while (c >= '0' && c <= '9') {
            cifre = true;
            valore = valore * 10 + (c - '0');
            if (valore > 1LL << 32) {
                troppo = true;
                valore = 1LL << 32;
            }
            ++pos_;
            c = guarda();
        }
        if (c == NESSUNO)
            fine_ = true;
        if (negativo)
            valore = -valore;
        if (!cifre || troppo || valore < INT_MIN || valore > INT_MAX)
            fallito_ = true;
    }

    // Takes one character, whatever it is.
    void scarta()
    {
        if (guarda() == NESSUNO)
            fine_ = true;
        else
            ++pos_;
    }

  private:
    static constexpr int NESSUNO = -1; // end of input

    static bool spazio(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // The next character without taking it; waits when none has come yet.
    int guarda() const
    {
        if (pos_ < testo_.size())
            return static_cast<unsigned char>(testo_[pos_]);
        if (chiuso_)
            return NESSUNO;
        throw Attende{};
    }

    const std::string& testo_;
    bool chiuso_;
    std::size_t pos_ = 0;
    bool fallito_ = false;
    bool fine_ = false;
};

} // namespace

Punto dove_attende(const std::string& testo, bool chiuso)
{
    Input in(testo, chiuso);
    enum CosaLegge { nome, cognome, numero, scarto_e_nome };
    std::vector<std::pair<Punto, CosaLegge>> letture = {
        {"nome", nome}, {"cognome", cognome}, {"eta", numero}, {"telefono", numero}};
    for (int n = 1; n <= contatti_nell_array(); n++) {
        const std::string num = std::to_string(n);
        letture.insert(letture.end(), {{"nome " + num, scarto_e_nome},
                                       {"cognome " + num, cognome},
                                       {"eta " + num, numero},
                                       {"telefono " + num, numero}});
    }

    for (const auto& [punto, lettura] : letture) {
        try {
            // once at end or failed, no read waits or takes anything
            if (lettura == scarto_e_nome && in.buono())
                in.scarta();
            if (!in.buono())
                continue;
            if (lettura == numero)
                in.numero();
            else
                in.riga(lettura == cognome ? 30 : 20);
        } catch (Attende) {
            return punto;
        }
    }
    return "fine";
}
