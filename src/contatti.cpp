// contatti: a contact record declared with typedef, filled from the keyboard,
// first on its own and then as an array of five inside a function.
#include <iostream>
#include <stdint.h> // NOLINT(modernize-deprecated-headers): C++98, as Dev-C++ compiles, has no <cstdint>

#include "console.h"

typedef struct {
    char nome[20];
    char cognome[30];
    int32_t eta;
    int32_t telefono;
} contatto;

const int numero_contatti = 5; // how many the array holds

void array();

int main()
{
    contatto c;

    pulisci_schermo();
    std::cout << "\n\tstruttura creata con l'istruzione typedef\n\n";

    std::cout << "\n\tInserisci il nome : ";
    std::cin.getline(c.nome, sizeof c.nome);
    std::cout << "\n\tInserisci il cognome : ";
    std::cin.getline(c.cognome, sizeof c.cognome);
    std::cout << "\n\tInserisci l'eta' : ";
    std::cin >> c.eta;
    std::cout << "\n\tInserisci il telefono : ";
    std::cin >> c.telefono;

    // both line ends on the screen before the pause prompt
    std::cout << std::endl << std::endl;
    pausa();

    array();
    return 0;
}

void array()
{
    contatto rubrica[numero_contatti];

    pulisci_schermo();
    std::cout << "\n\tArray creato in una funzione utilizzando la struttura\n";
    std::cout << "\trinominata con l'istruzione typedef\n";

    for (int i = 0; i < numero_contatti; i++) {
        std::cout << "\n\tContatto numero : " << i + 1 << "\n";
        std::cout << "\n\tInserisci il nome : ";
        // the line end left by the previous telephone number
        std::cin.ignore();
        std::cin.getline(rubrica[i].nome, sizeof rubrica[i].nome);
        std::cout << "\tInserisci il cognome : ";
        std::cin.getline(rubrica[i].cognome, sizeof rubrica[i].cognome);
        std::cout << "\tInserisci l'eta' : ";
        std::cin >> rubrica[i].eta;
        std::cout << "\tInserisci il telefono : ";
        std::cin >> rubrica[i].telefono;
    }
}
