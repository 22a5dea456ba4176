// The two things the program asks of the console: a clean screen and a pause.
#ifndef CONTATTI_CONSOLE_H
#define CONTATTI_CONSOLE_H

// Clears the console; the text that follows starts at its top.
void pulisci_schermo();

// Shows a prompt and waits for a key, which never reaches the program's input.
void pausa();

#endif
