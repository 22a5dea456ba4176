// Pulire lo schermo e fare la pausa su Windows: li fa l'interprete dei
// comandi, cmd, con i suoi comandi "cls" e "pause". Tutto il file e' dentro
// #ifdef _WIN32, quindi sugli altri sistemi non produce niente (li'
// lavora console_posix.cpp): cosi' puoi compilare insieme tutti i file di
// src/, su qualunque sistema.
#ifdef _WIN32
#include "console.h"

#include <cstdlib>
#include <iostream>

void pulisci_schermo()
{
    // std::cout tiene il testo da parte e lo scrive quando conviene:
    // flush() lo scrive subito, prima di quello che scrive cmd
    std::cout.flush();
    std::system("cls"); // un comando fisso, sempre lo stesso
}

void pausa()
{
    std::cout.flush();
    // scrive la frase della pausa, nella lingua di Windows, e aspetta un tasto
    std::system("pause");
}

#endif // _WIN32
