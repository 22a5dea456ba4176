@echo off
rem Avvia il contatti.exe di questa cartella, dovunque sia stata estratta,
rem e alla fine aspetta un tasto: cosi' la finestra aperta con un doppio
rem clic resta aperta sull'ultima schermata.
"%~dp0contatti.exe"
echo.
pause
