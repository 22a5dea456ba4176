/*
 * Replays the bytes a program writes to a terminal and works out the text and cursor they leave on
 * the screen, and words texts and screens for messages. disegna makes one pass over the stream,
 * updating a grid of characters and a cursor, then trims the blanks; descrizione prints that
 * result. differenza finds where two texts part and quotes the lines around that point from both,
 * through intorno, which uses righe_di to split them and visibile to spell out control bytes.
 * Nothing is kept between calls.
 */
#include "schermata.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

Schermata disegna(const std::string& flusso)
{
    return disegna(flusso, righe_del_terminale, colonne_del_terminale);
}

// Both sizes must be at least 1, since the cursor is clamped to size - 1 and scrolling removes a
// row. Rows scrolled off the top are lost.
Schermata disegna(const std::string& flusso, int righe, int colonne)
{
    std::vector<std::string> schermo(static_cast<std::size_t>(righe),
                                     std::string(static_cast<std::size_t>(colonne), ' '));
    // c runs from 0 to colonne inclusive: colonne means the row is full and the wrap is still
    // pending, so code that indexes the grid must clamp or wrap it first.
    int r = 0, c = 0;
    // Leaves the column alone, as a bare line feed does: "ab\ncd" puts "cd" at column 2 of the
    // next row, counting from 0. On the last row r stays and the rows move instead.
    auto riga_sotto = [&] {
        if (r < righe - 1) {
            r++;
            return;
        }
        schermo.erase(schermo.begin()); // scrolls up
        schermo.emplace_back(colonne, ' ');
    };
    auto cancella = [&](int riga, int da, int a) {
        for (int i = da; i < a; i++)
            schermo[static_cast<std::size_t>(riga)][static_cast<std::size_t>(i)] = ' ';
    };
    const std::size_t n = flusso.size();
    for (std::size_t i = 0; i < n; i++) {
        const unsigned char b = static_cast<unsigned char>(flusso[i]);
        if (b == '\r') {
            c = 0;
        } else if (b == '\n') {
            riga_sotto();
        } else if (b == '\b') {
            c = std::max(c - 1, 0);
        } else if (b == '\t') {
            // Goes to the next multiple of 8, from 3 to 8 and from 8 to 16, without blanking the
            // cells it passes.
            c = std::min((c / 8 + 1) * 8, colonne - 1);
        } else if (b == 0x1b && i + 1 < n && flusso[i + 1] == '[') {
            // a control sequence: parameters, then its final byte
            std::size_t j = i + 2;
            while (j < n && (flusso[j] < 0x40 || flusso[j] > 0x7e))
                j++;
            // The stream ends inside the sequence, so there is nothing left to draw.
            if (j == n)
                break;
            const std::string parametri = flusso.substr(i + 2, j - i - 2);
            const char finale = flusso[j];
            // Leaves i on the final byte, for the loop's own increment to step past; it must come
            // before the continue below.
            i = j;
            if (!parametri.empty() && parametri[0] == '?')
                continue; // a private mode: the cursor shown or hidden, say
            std::vector<int> p;
            std::istringstream in(parametri);
            // An empty parameter counts as 0: ";5" gives 0 and 5.
            for (std::string numero; std::getline(in, numero, ';');)
                p.push_back(numero.empty() ? 0 : std::stoi(numero));
            const int p0 = p.empty() ? 0 : p[0];
            // For movements a missing or zero parameter means 1. K and J test p0 itself, because
            // there 0 is a choice of its own.
            const int quanti = std::max(p0, 1);
            switch (finale) {
            case 'A':
                r = std::max(r - quanti, 0);
                break;
            case 'B':
                r = std::min(r + quanti, righe - 1);
                break;
            case 'C':
                c = std::min(c + quanti, colonne - 1);
                break;
            case 'D':
                c = std::max(std::min(c, colonne - 1) - quanti, 0);
                break;
            case 'G':
                c = std::min(quanti, colonne) - 1;
                break;
            case 'H':
            case 'f':
                // Positions in the sequence count from 1, those here from 0: "5;10H" gives r = 4,
                // c = 9, and a bare "H" the top left corner.
                r = std::min(quanti, righe) - 1;
                c = std::min(p.size() > 1 ? std::max(p[1], 1) : 1, colonne) - 1;
                break;
            case 'K':
                // 0 erases from the cursor on, 1 up to and including the cursor, anything else the
                // whole row. With a wrap pending, 0 erases nothing.
                if (p0 == 0)
                    cancella(r, std::min(c, colonne), colonne);
                else
                    cancella(r, 0, p0 == 1 ? std::min(c + 1, colonne) : colonne);
                break;
            case 'J':
                // Whole rows first, then the cursor's own row in part; the cursor does not move.
                for (int riga = 0; riga < righe; riga++)
                    if ((p0 == 0 && riga > r) || (p0 == 1 && riga < r) || p0 >= 2)
                        cancella(riga, 0, colonne);
                if (p0 == 0)
                    cancella(r, std::min(c, colonne), colonne);
                if (p0 == 1)
                    cancella(r, 0, std::min(c + 1, colonne));
                break;
            default:
                break; // colours and the like change no text
            }
        } else if (b == 0x1b && i + 1 < n && flusso[i + 1] == ']') {
            // a title or the like, up to BEL or ESC backslash
            std::size_t j = i + 2;
            while (j < n && flusso[j] != '\a' && flusso[j] != 0x1b)
                j++;
            // Ends on BEL, or on the byte after ESC, so that the backslash is not drawn as text.
            i = j < n && flusso[j] == 0x1b ? j + 1 : j;
        } else if (b == 0x1b) {
            i++; // ESC and one byte
        } else if (b >= 0x20 && b != 0x7f) {
            // Wrapping waits for the next printable byte, so a row filled exactly and followed by
            // "\r\n" moves down one row, not two. Each byte takes one cell, those of a multibyte
            // character included.
            if (c == colonne) { // the line is full: the text goes on below
                c = 0;
                riga_sotto();
            }
            schermo[static_cast<std::size_t>(r)][static_cast<std::size_t>(c++)] =
                static_cast<char>(b);
        }
    }
    // On a row of blanks the search gives npos, and npos + 1 is 0, so the whole row is erased.
    for (std::string& riga : schermo)
        riga.erase(riga.find_last_not_of(' ') + 1);
    // The cursor may therefore lie below the last row returned: "\n\n" alone gives no rows and r =
    // 2.
    while (!schermo.empty() && schermo.back().empty())
        schermo.pop_back();
    return {schermo, r, std::min(c, colonne - 1)};
}

std::string descrizione(const Schermata& s)
{
    std::string d;
    for (const std::string& riga : s.righe)
        d += "|" + riga + "|\n";
    return d + "the cursor at line " + std::to_string(s.riga + 1) + ", column " +
           std::to_string(s.colonna + 1) + "\n";
}

std::string visibile(const std::string& testo)
{
    std::string v;
    for (const char carattere : testo) {
        // Where char is signed, bytes from 0x80 up would be negative; through unsigned char they
        // compare and print as two hex digits.
        const auto c = static_cast<unsigned char>(carattere);
        if (c == '\n')
            v += "\\n\n";
        else if (c == '\r')
            v += "\\r";
        else if (c == '\t')
            v += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            v += buf;
        } else
            v += static_cast<char>(c);
    }
    return v;
}

namespace {

// The lines of a text, each with its line end if it has one.
std::vector<std::string> righe_di(const std::string& testo)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        // With no line end left, find gives npos and the minimum picks the last byte: "a\nb"
        // splits into "a\n" and "b". The loop condition rules out an empty text, so size() - 1
        // cannot wrap.
        const std::size_t fine = std::min(testo.find('\n', inizio), testo.size() - 1);
        righe.push_back(testo.substr(inizio, fine + 1 - inizio));
        inizio = fine + 1;
    }
    return righe;
}

// A few lines of a text around line `diversa` (from 0), numbered from 1.
std::string intorno(const std::string& testo, std::size_t diversa)
{
    const std::size_t contesto = 3;
    const std::vector<std::string> righe = righe_di(testo);
    std::string r;
    // Compared before subtracting, as the unsigned difference would wrap near the top of the text.
    const std::size_t da = diversa > contesto ? diversa - contesto : 0;
    for (std::size_t i = da; i < righe.size() && i <= diversa + contesto; i++) {
        std::string riga = righe[i];
        // The line end is taken off and added back as a visible mark, since visibile would also
        // break the line.
        const bool a_capo = !riga.empty() && riga.back() == '\n';
        if (a_capo)
            riga.pop_back();
        char numero[16];
        std::snprintf(numero, sizeof numero, "%4zu | ", i + 1);
        r += (i == diversa ? "  > " : "    ") + std::string(numero) + visibile(riga) +
             (a_capo ? "\\n" : "") + "\n";
    }
    // This text has fewer lines than the one it is compared with.
    if (diversa >= righe.size())
        r += "  > (it ends here)\n";
    return r;
}

} // namespace

std::string differenza(const std::string& atteso, const std::string& effettivo)
{
    // The four-iterator form stops at the end of the shorter text, so one text being the start of
    // the other counts as a difference there.
    const auto [a, e] =
        std::mismatch(atteso.begin(), atteso.end(), effettivo.begin(), effettivo.end());
    if (a == atteso.end() && e == effettivo.end())
        return "the texts are the same\n";
    const auto byte = static_cast<std::size_t>(a - atteso.begin());
    // Both texts agree up to this byte, so the line number holds for either.
    const auto riga = static_cast<std::size_t>(std::count(atteso.begin(), a, '\n'));
    const std::size_t inizio_riga = atteso.rfind('\n', byte == 0 ? 0 : byte - 1);
    const std::size_t colonna =
        byte == 0 || inizio_riga == std::string::npos ? byte : byte - inizio_riga - 1;
    return "first difference at line " + std::to_string(riga + 1) + ", column " +
           std::to_string(colonna + 1) + " (byte " + std::to_string(byte) + ")\nexpected:\n" +
           intorno(atteso, riga) + "actual:\n" + intorno(effettivo, riga);
}
