// A small terminal of the tests' own: what a screen shows once it has been
// sent a stream, for programs that draw it their own way (wine's console).
#ifndef CONTATTI_TEST_SCHERMATA_H
#define CONTATTI_TEST_SCHERMATA_H

#include <string>
#include <vector>

// The terminal's size, in lines and columns.
const int righe_del_terminale = 24;
const int colonne_del_terminale = 80;

// What a terminal of our size shows once it has been sent a stream: its
// lines, each without its trailing blanks and with no empty lines after the
// last that holds text, and where its cursor is. It knows the control
// characters and the cursor and erase sequences that programs draw with;
// colours and modes change no text.
struct Schermata {
    std::vector<std::string> righe;
    int riga = 0;
    int colonna = 0;
    bool operator==(const Schermata& altra) const
    {
        return righe == altra.righe && riga == altra.riga && colonna == altra.colonna;
    }
};
Schermata disegna(const std::string& flusso);

// The same on a terminal of another size.
Schermata disegna(const std::string& flusso, int righe, int colonne);

// The same, for a person to read: each line between bars, then the cursor.
std::string descrizione(const Schermata& s);

// Text as shown on the screen, control characters made visible.
std::string visibile(const std::string& testo);

// Where two texts first differ, for a person to read: a few lines of each
// around that place, made visible, the line that differs marked.
std::string differenza(const std::string& atteso, const std::string& effettivo);

#endif
