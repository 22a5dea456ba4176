@echo off
rem Avvia il contatti.exe di questa cartella, dovunque sia stata estratta,
rem e alla fine aspetta un tasto: cosi' la finestra aperta con un doppio
rem clic resta aperta sull'ultima schermata.
if not exist "%~dp0contatti.exe" goto manca
"%~dp0contatti.exe"
echo.
pause
exit /b

rem Aperto dall'interno del .zip, o copiato da solo: il programma non c'e'.
:manca
echo Accanto a avvia.cmd non c'e' contatti.exe: estrai prima tutto il .zip
echo con il tasto destro sul .zip e "Estrai tutto", poi fai doppio clic su
echo avvia.cmd nella cartella che ne esce.
echo.
pause
exit /b 1
