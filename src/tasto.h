// One key as a terminal sends it, read byte by byte. No type of the C++
// library crosses this, so the same library serves a program built on one
// C++ library (libc++) and tests built on another.
#ifndef CONTATTI_TASTO_H
#define CONTATTI_TASTO_H

// Gives the next byte of the same key if one arrives in time, false if not;
// `da_dove` is what the caller passed along with it.
typedef bool (*ByteSeguente)(unsigned char& byte, void* da_dove);

// Takes the rest of the key whose first byte is `primo`, and not a byte more
// than the key is made of, so that whatever is typed next is left alone.
void resto_del_tasto(unsigned char primo, ByteSeguente seguente, void* da_dove);

#endif
