# The program's texts, read from tests/testi.txt by a shell script (sh or
# bash), sourced once $testi names that file:
#   testo NAME      the text, its escapes made the characters they stand for
#   ultimo_titolo   the last heading of a run, as its line shows it
testo() {
  _riga=$(sed -n "s/^$1 \"\\(.*\\)\"\$/\\1/p" "$testi")
  [ -n "$_riga" ] || { echo "$testi holds no text $1" >&2; return 1; }
  # \e is no escape to a POSIX printf: the octal one in its place
  printf '%b' "$(printf '%s' "$_riga" | sed 's/\\e/\\0033/g')"
}
ultimo_titolo() {
  _contatto=$(testo contatto) && _contatti=$(testo contatti) || return 1
  _a_capo=$(printf '\n\t')
  printf '%s%s\n' "${_contatto#"$_a_capo"}" "$_contatti"
}
