// contatti, esercizio 3 (soluzione): ogni numero letto viene controllato;
// dopo una risposta sbagliata il programma la chiede di nuovo.
// (Le lettere accentate qui sono scritte con l'apostrofo, come "eta'" nel
// programma, cosi' ogni editor le mostra uguali.)
#include <iostream>
#include <limits>
#include <stdint.h> // per int32_t: il C++98 di Dev-C++ non ha <cstdint>

// pulisci_schermo() e pausa(): su Windows sono system("cls") e
// system("pause") (console_windows.cpp); altrove fanno lo stesso senza
// chiamare una shell (console_posix.cpp e tasto.cpp: per questa lezione
// non serve leggerli, ma su Linux e macOS servono per compilare).
#include "console.h"

// typedef da' il nome contatto alla struttura scritta fra le graffe, che da
// sola un nome non ce l'ha: poi basta scrivere "contatto c;". In C++ si
// puo' dire lo stesso con "struct contatto { ... };": il nome della
// struttura vale gia' come tipo, senza typedef.
typedef struct {
    char nome[20];    // al massimo 19 caratteri, piu' lo '\0' che chiude il testo
    char cognome[30]; // al massimo 29
    // int32_t e' un intero di 32 bit, da -2147483648 a 2147483647: un
    // cellulare come 3331234567 non ci sta, e la lettura fallisce. Per
    // questo i programmi veri tengono i numeri di telefono come testo.
    int32_t eta;
    int32_t telefono;
} contatto;

const int numero_contatti = 5; // quanti contatti tiene l'array

// array ha lo stesso nome di std::array della libreria standard: con
// "using namespace std;" in cima al file la chiamata array() diventa
// ambigua e non compila (sul Mac subito, altrove appena si include
// <array>, o <bits/stdc++.h>, che include tutto). Per questo qui si
// scrive std::cout e std::cin per intero.
void array();
int32_t leggi_numero(const char* domanda);

int main()
{
    contatto c;

    pulisci_schermo();
    // a rigore typedef non crea la struttura: le da' un nome, contatto
    std::cout << "\n\tstruttura creata con l'istruzione typedef\n\n";

    // getline legge la riga intera, spazi compresi; sizeof c.nome (20) le
    // dice quanto e' grande il campo, cosi' non scrive mai oltre la fine.
    // Una riga piu' lunga mette std::cin in errore: da li' in poi nessuna
    // lettura aspetta piu'.
    std::cout << "\n\tInserisci il nome : ";
    std::cin.getline(c.nome, sizeof c.nome);
    std::cout << "\n\tInserisci il cognome : ";
    std::cin.getline(c.cognome, sizeof c.cognome);
    // >> legge un numero e lascia nell'input quello che lo segue, di
    // solito l'Invio
    c.eta = leggi_numero("\n\tInserisci l'eta' : ");
    c.telefono = leggi_numero("\n\tInserisci il telefono : ");

    // std::endl va a capo e manda subito il testo allo schermo, prima
    // della pausa
    std::cout << std::endl << std::endl;
    pausa();

    array();
    return 0;
}

// L'array di contatti vive solo dentro questa funzione.
void array()
{
    contatto rubrica[numero_contatti];

    pulisci_schermo();
    std::cout << "\n\tArray creato in una funzione utilizzando la struttura\n";
    std::cout << "\trinominata con l'istruzione typedef\n";

    for (int i = 0; i < numero_contatti; i++) { // i va da 0 a 4, i contatti da 1 a 5
        std::cout << "\n\tContatto numero : " << i + 1 << "\n";
        std::cout << "\n\tInserisci il nome : ";
        // ignore() toglie l'Invio lasciato dall'ultimo >> (il telefono):
        // senza, getline lo prenderebbe come un nome vuoto
        std::cin.ignore();
        std::cin.getline(rubrica[i].nome, sizeof rubrica[i].nome);
        std::cout << "\tInserisci il cognome : ";
        std::cin.getline(rubrica[i].cognome, sizeof rubrica[i].cognome);
        rubrica[i].eta = leggi_numero("\tInserisci l'eta' : ");
        rubrica[i].telefono = leggi_numero("\tInserisci il telefono : ");
    }
}

// Scrive la domanda e legge un numero; finche' la risposta non e' un numero
// che sta in un int32_t, lo dice e chiede di nuovo.
int32_t leggi_numero(const char* domanda)
{
    int32_t numero = 0;
    std::cout << domanda;
    while (!(std::cin >> numero)) {
        if (std::cin.eof())
            return 0; // l'input e' finito: non c'e' piu' niente da chiedere
        // clear() toglie std::cin dallo stato di errore, ignore() butta via
        // il resto della riga sbagliata, fino all'Invio compreso
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "\n\tNon e' un numero valido: riprova.\n" << domanda;
    }
    return numero;
}
