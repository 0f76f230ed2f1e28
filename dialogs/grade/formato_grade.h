// Display formats of the grid columns, always in Brazilian form (thousands
// point, decimal comma, dates dd/MM/yyyy), whatever the system locale.
//
// A number format has up to two sections, "positive;negative"; in each, the
// text before the first digit placeholder is a prefix, the text after the
// last one a suffix. "," anywhere in the digits asks for thousands points;
// the zeros after "." are the decimals shown, "#" after "." optional ones.
//   "R$ ,0.00"            1234.5  -> "R$ 1.234,50"    -3 -> "-R$ 3,00"
//   "R$ ,0.00;-R$ ,0.00"  -3      -> "-R$ 3,00"
//   " ,0.00"              2       -> " 2,00"
//   "#,##0.00"            1234567 -> "1.234.567,00"
//   ",0.00;"              -2      -> "-2,00"  (an empty section: the first one, with "-")
// An empty format shows integers as they are and other numbers with their
// significant decimals ("2,5").
#pragma once

#include <QString>
#include <QVariant>

namespace zv {

QString FormataNumero(double valor, const QString& formato);

// Any cell value: null or invalid -> "", dates dd/MM/yyyy, date-times
// dd/MM/yyyy hh:mm:ss, numbers with `formato`, text as it is.
QString FormataValor(const QVariant& valor, const QString& formato);

}  // namespace zv
