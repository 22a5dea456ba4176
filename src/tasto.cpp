// What makes one key. Terminals send a key as one byte, a UTF-8 character,
// or an escape sequence; Alt sends ESC before the key:
//
//   key        = ESC after-esc | character
//   after-esc  = nothing                    Esc on its own
//              | "[" "[" byte               F1 to F5 at the Linux console
//              | "[" sequence               arrows, F5 and up, with modifiers
//              | "O" sequence               F1 to F4, the keypad
//              | ESC after-esc              Alt with a key that starts with ESC
//              | character                  Alt with that key
//   sequence   = { parameter | intermediate } final
//   character  = a byte, or a UTF-8 lead byte and its continuation bytes
//
// with parameter bytes 0x30-0x3F, intermediates 0x20-0x2F and finals
// 0x40-0x7E; rxvt ends Shift with function keys in '$', so '$' is a final
// too. ESC ESC goes one level deep only: Alt with Alt is no key. A byte that
// fits nowhere ends the key, as does one that does not arrive in time: once
// read, it is the key's.
#include "tasto.h"

namespace {

const unsigned char esc = 0x1b;

bool continuazione(unsigned char b) { return (b & 0xc0) == 0x80; }

void resto_del_carattere(unsigned char primo, ByteSeguente seguente, void* da_dove)
{
    int attese = primo >= 0xf0 && primo <= 0xf4   ? 3
                 : primo >= 0xe0 && primo <= 0xef ? 2
                 : primo >= 0xc2 && primo <= 0xdf ? 1
                                                  : 0;
    unsigned char byte = 0;
    while (attese-- > 0 && seguente(byte, da_dove) && continuazione(byte)) {
    }
}

// Up to the final byte of a sequence whose first byte after "[" or "O" is `byte`.
void fino_al_finale(unsigned char byte, ByteSeguente seguente, void* da_dove)
{
    for (;;) {
        if ((byte >= 0x40 && byte <= 0x7e) || byte == '$')
            return;
        if (byte < 0x20 || byte > 0x3f)
            return; // not part of a sequence
        if (!seguente(byte, da_dove))
            return;
    }
}

void dopo_esc(ByteSeguente seguente, void* da_dove)
{
    unsigned char byte = 0;
    if (!seguente(byte, da_dove))
        return; // Esc on its own
    if (byte == esc && !seguente(byte, da_dove))
        return; // Alt with Esc
    if (byte == '[') {
        if (!seguente(byte, da_dove))
            return; // Alt with [
        if (byte == '[')
            (void)seguente(byte, da_dove); // ESC [ [ and one letter
        else
            fino_al_finale(byte, seguente, da_dove);
    } else if (byte == 'O') {
        if (seguente(byte, da_dove))
            fino_al_finale(byte, seguente, da_dove);
    } else if (byte != esc) { // a third ESC: Alt with Alt is no key
        resto_del_carattere(byte, seguente, da_dove);
    }
}

} // namespace

void resto_del_tasto(unsigned char primo, ByteSeguente seguente, void* da_dove)
{
    if (primo == esc)
        dopo_esc(seguente, da_dove);
    else
        resto_del_carattere(primo, seguente, da_dove);
}
