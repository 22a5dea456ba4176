// What the terminal tests share: the program's own clear and pause as a
// terminal shows them, the first screen typed, a key at the pause, the
// settings the pause waits with, and the ways a job is started.
#ifndef CONTATTI_TEST_ALLA_PAUSA_H
#define CONTATTI_TEST_ALLA_PAUSA_H

#include <optional>
#include <string>
#include <termios.h>

#include "terminale.h"

const std::string& cancella(); // home, clear the screen, clear the scrollback
const std::string& invito();   // the pause's prompt

using Lettura = Terminale::Lettura;

// What this program's own clear and pause add to the screen: the clear
// sequence before each banner, the pause prompt between them.
class PrevistoDaContatti : public Previsto {
  public:
    // On a dumb terminal (TERM=dumb) the clear writes nothing, and the
    // prompt shown again only goes back to the start of its line.
    explicit PrevistoDaContatti(bool muto = false)
        : Previsto(muto ? "" : cancella()), pulisci_(muto ? "" : cancella()),
          ritorno_(muto ? "\r" : testo("di_nuovo"))
    {
    }

    // The first screen's last line ends, then the pause prompt.
    void pausa()
    {
        programma_fino_a(inizio_secondo_schermo());
        aggiungi(invito());
    }

    // The key at the pause: not echoed; the pause ends its line, and the
    // second screen starts on a clean screen, up to its first prompt.
    void tasto()
    {
        aggiungi("\r\n" + pulisci_);
        programma_fino_a("nome 1");
    }

    // Continued in the foreground while it waits: the pause prompt again, on
    // the line the cursor is on, in place of what that line held.
    void ripresa() { aggiungi(ritorno_ + invito()); }

  private:
    std::string pulisci_;
    std::string ritorno_;
};

// Types one line per prompt of the first screen, the last one included.
void digita_il_primo_schermo(Terminale& t, PrevistoDaContatti& s);

// ... and stops at the pause.
void fino_alla_pausa(Terminale& t, PrevistoDaContatti& s);

// A key at the pause: the second screen follows, waiting at its first name.
void premi(Terminale& t, PrevistoDaContatti& s, const std::string& tasto);

// The settings the pause waits with: each key as it comes, not shown, with
// flow control off and IEXTEN off (on macOS and the BSDs the terminal keeps
// Ctrl-V and Ctrl-O for itself otherwise); the rest as the person had them,
// and a flag the terminal keeps fixed as it was.
struct termios alla_pausa(const struct termios& prima,
                          const std::optional<struct termios>& fissate = std::nullopt);

// The settings `chieste` as a terminal takes them that keeps the flags of
// `fissate` as they were in `prima`.
struct termios come_le_prende(struct termios chieste, const struct termios& prima,
                              const std::optional<struct termios>& fissate);

// While it waits, at a prompt or at the pause, it writes nothing and spends
// no CPU time.
void resta_fermo(Terminale& t, const PrevistoDaContatti& s);

// The program has ended by itself, with status 0 and nothing on standard error.
void atteso_zero(Terminale& t);

#endif
