// Le due cose che il programma chiede alla console: uno schermo pulito e
// una pausa. Qui ci sono solo le dichiarazioni: il codice e' in
// console_windows.cpp per Windows e in console_posix.cpp per gli altri
// sistemi.
#ifndef CONTATTI_CONSOLE_H
#define CONTATTI_CONSOLE_H

// Pulisce la console: il testo che segue parte dalla prima riga in alto.
void pulisci_schermo();

// Scrive la frase della pausa e aspetta un tasto, che non finisce mai
// nell'input del programma.
void pausa();

#endif
