// Clearing the screen and pausing on Windows: the command interpreter does
// both. It compiles to nothing elsewhere (console_posix.cpp), so that every
// file of src/ can be built on either.
#ifdef _WIN32
#include "console.h"

#include <cstdlib>
#include <iostream>

void pulisci_schermo()
{
    std::cout.flush();  // our text out before the interpreter's
    std::system("cls"); // NOLINT(cert-env33-c): a fixed command, the interpreter's own
}

void pausa()
{
    std::cout.flush();
    std::system("pause"); // NOLINT(cert-env33-c): likewise
}

#endif // _WIN32
