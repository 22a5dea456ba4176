/* The same dialogue in plain C stdio, kept only as a yardstick for what a
   run of contatti costs. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

typedef struct {
    /* Holds at most 19 characters and the terminator, since leggi_riga() passes the array's size
       to fgets(). */
    char nome[20];
    char cognome[30];
    int eta;
    int telefono;
} contatto;

static void pulisci_schermo(void)
{
    if (isatty(STDOUT_FILENO))
        fputs("\033[H\033[2J\033[3J", stdout);
}

/* Takes the key from the terminal itself, so it works with the answers redirected from a file and
   uses none of them. With no controlling terminal the open fails and there is no pause. */
static void pausa(void)
{
    static const char invito[] = "Premere un tasto per continuare . . . ";
    struct termios prima, crudo;
    unsigned char tasto;
    int fd;

    /* The prompt goes out through write(), past stdio's buffer; unflushed text would appear after
       it. */
    fflush(stdout);
    fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0)
        return;
    if (tcgetattr(fd, &prima) == 0 && write(fd, invito, sizeof invito - 1) > 0) {
        crudo = prima;
        /* Without ICANON the read returns at the first byte, with no Enter needed; without ECHO
           the key is not shown. */
        crudo.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
        tcsetattr(fd, TCSANOW, &crudo);
        if (read(fd, &tasto, 1) < 0)
            tasto = 0;
        tcsetattr(fd, TCSANOW, &prima);
        if (write(fd, "\n", 1) < 0)
            tasto = 0;
    }
    close(fd);
}

/* Reads at most n - 1 characters and cuts the line end off. At end of input s keeps what it held. */
static void leggi_riga(char* s, int n)
{
    if (fgets(s, n, stdin) != NULL)
        s[strcspn(s, "\n")] = '\0';
}

/* Stops right after the digits, so the line end stays in stdin; a following %d skips it, but
   fgets() would take it as an empty line. Gives 0 when no number can be read. */
static void leggi_numero(int* n)
{
    if (scanf("%d", n) != 1)
        *n = 0;
}

static void array(void)
{
    contatto rubrica[5];
    int i;

    pulisci_schermo();
    fputs("\n\tArray creato in una funzione utilizzando la struttura\n", stdout);
    fputs("\trinominata con l'istruzione typedef\n", stdout);
    for (i = 0; i < 5; i++) {
        printf("\n\tContatto numero : %d\n", i + 1);
        fputs("\n\tInserisci il nome : ", stdout);
        fflush(stdout);
        /* Drops the line end left by the last telephone number: main()'s for the first contact,
           the previous round's after that. */
        getchar();
        leggi_riga(rubrica[i].nome, sizeof rubrica[i].nome);
        fputs("\tInserisci il cognome : ", stdout);
        fflush(stdout);
        leggi_riga(rubrica[i].cognome, sizeof rubrica[i].cognome);
        fputs("\tInserisci l'eta' : ", stdout);
        fflush(stdout);
        leggi_numero(&rubrica[i].eta);
        fputs("\tInserisci il telefono : ", stdout);
        fflush(stdout);
        leggi_numero(&rubrica[i].telefono);
    }
}

int main(void)
{
    contatto c;

    pulisci_schermo();
    fputs("\n\tstruttura creata con l'istruzione typedef\n\n", stdout);
    fputs("\n\tInserisci il nome : ", stdout);
    fflush(stdout);
    leggi_riga(c.nome, sizeof c.nome);
    fputs("\n\tInserisci il cognome : ", stdout);
    fflush(stdout);
    leggi_riga(c.cognome, sizeof c.cognome);
    fputs("\n\tInserisci l'eta' : ", stdout);
    fflush(stdout);
    leggi_numero(&c.eta);
    fputs("\n\tInserisci il telefono : ", stdout);
    fflush(stdout);
    leggi_numero(&c.telefono);
    fputs("\n\n", stdout);
    pausa();
    array();
    return 0;
}
