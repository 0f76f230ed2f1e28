// Amounts of money written out in Brazilian-Portuguese words, as printed on
// the amount-in-words line of the RPS documents.
//
// The words are upper case and spelled as the documents have always printed
// them (no accents except in MILHÃO, MILHÕES, BILHÃO, BILHÕES), e.g.
//   2.345,67 -> DOIS MIL E TREZENTOS E QUARENTA E CINCO REAIS E SESSENTA E SETE CENTAVOS
// The hundreds, thousands, millions and billions are joined by ", ", the last
// group of the whole part by " E "; " DE " comes before the currency only for
// 1, 10 and 100 million and 1 billion exactly, and after cents without units.
#pragma once

#include <QString>
#include <cstdint>

#include "data/util/status.h"

namespace zv {

enum TTipoTexto { ttMaiuscula = 0, ttMinuscula = 1 };

// The largest amount, in cents, that can be written: 999.999.999.999,99.
inline constexpr std::int64_t kMaxCentavosPorExtenso = 99'999'999'999'999;

// Converts `valor` to a whole number of cents, rounded half away from zero.
// Fails (InvalidArgument, message for the user) when `valor` is negative, not
// a number, or above kMaxCentavosPorExtenso once rounded; `*centavos` is then
// left untouched.
Status CentavosDoValor(double valor, std::int64_t* centavos);

// The words for `centavos` (REQUIRES: 0 <= centavos <= kMaxCentavosPorExtenso)
// with the currency names `singular` (after exactly one unit, and after cents
// without units) and `plural`, in the letter case `tipo` (the currency names
// are converted too, accented letters included).
QString ExtensoDeCentavos(std::int64_t centavos, const QString& singular, const QString& plural,
                          TTipoTexto tipo);

// The words of one group of three digits, 0..999 (empty for 0).
QString ExtensoGrupo(int valor);

}  // namespace zv
