// What the program's reads make of an input, worked out from the input
// alone: where the program must be waiting once it has been given `input`.
#ifndef CONTATTI_TEST_MODELLO_H
#define CONTATTI_TEST_MODELLO_H

#include <string>

#include "dialogo.h"

// The point where the program waits for more input, or "fine" when its
// reads end without needing more (all done, failed, or at end of input).
// `chiuso`: the input ends where `input` ends.
Punto dove_attende(const std::string& input, bool chiuso);

#endif
