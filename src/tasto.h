// One key as a terminal sends it, read byte by byte.
#ifndef CONTATTI_TASTO_H
#define CONTATTI_TASTO_H

#include <functional>

// Gives the next byte of the same key if one arrives in time, false if not.
using ByteSeguente = std::function<bool(unsigned char& byte)>;

// Takes the rest of the key whose first byte is `primo`, and not a byte more
// than the key is made of, so that whatever is typed next is left alone.
void resto_del_tasto(unsigned char primo, const ByteSeguente& seguente);

#endif
