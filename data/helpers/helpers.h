// Text and number helpers that write codes and numbers in the fixed forms
// the suite's files expect. Texts are UTF-8 and lengths count characters,
// not bytes. None of them has state or touches a file.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// `Numero` in fixed point with exactly `Decimal` decimals (point separator,
// no grouping, leading minus), zeros put in front until it is `Total`
// characters long; a longer text stays whole. (-5, 4, 0) gives "00-5".
std::string StrZero(double Numero, int Total, int Decimal);

// `Caractere` (one character) written `nCaracteres` times; "" for n <= 0.
std::string Repete(std::string_view Caractere, int nCaracteres);

// The first `nqtde` characters of `text`, trimmed of blanks and control
// characters at both ends, after (nqtde - length before trimming) blanks.
// So "12 " in width 5 gives "  12" (four characters) and "123" gives
// "  123". nqtde <= 0 gives "".
std::string padl(std::string_view text, int nqtde);

// What a message quotes of a text the user typed: the text itself when it
// has at most kMaxTrechoDigitado characters, else its first
// kMaxTrechoDigitado characters followed by "…". Keeps a message box
// readable whatever was pasted into a field.
constexpr int kMaxTrechoDigitado = 20;
std::string TrechoDigitado(std::string_view texto);

// Position (from 1) of the last character of `Text` equal to `Busca`; 0
// when there is none or `Busca` is not exactly one character.
int BuscaDireita(std::string_view Busca, std::string_view Text);

// Rounds `valor` to `casas` decimals (clamped to 0..15), half up, deciding
// on the value first rendered with three decimals: 1.2349 -> 1,235 -> 1.24.
// For 3 or more decimals the result is the three-decimal rendering.
double Arredonda(int casas, double valor);

}  // namespace zv
