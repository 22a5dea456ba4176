// What this test program runs: set by its build.
#include "esecuzione.h"

#ifdef CONTATTI_WINE
extern const Bersaglio bersaglio = {CONTATTI_BIN, CONTATTI_WINE, CONTATTI_WINEPREFIX, "", ""};
#else
extern const Bersaglio bersaglio = {CONTATTI_BIN, "", "", CONTATTI_BIN_DINAMICO,
                                    CONTATTI_COME_MACOS};
#endif
