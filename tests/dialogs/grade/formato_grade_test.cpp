/*
 * Tests the text formatting used by grid columns. FormataNumero applies patterns such as "R$
 * ,0.00" with a thousands point and a decimal comma, and accepts an optional negative section
 * after ";". FormataValor picks the format by value type: dates become dd/MM/yyyy, optionally with
 * hh:mm:ss, and null or invalid values become empty text.
 */
#include "dialogs/grade/formato_grade.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace zv {
namespace {

struct CasoNumero {
    double valor;
    const char* formato;
    const char* esperado;
};

TEST(FormataNumero, BrazilianFormsOfEveryColumnFormat) {
    // A few cases are worth tracing. -3 with no negative section gives "-R$ 3,00", with the sign
    // before the prefix. -0.001 rounds to "0,00" without a sign. An empty format shows only the
    // decimals that are needed and no grouping, so 100000 gives "100000" and 2.5 gives "2,5".
    const CasoNumero casos[] = {
        {1234.5, "R$ ,0.00", "R$ 1.234,50"},
        {0, "R$ ,0.00", "R$ 0,00"},
        {-3, "R$ ,0.00", "-R$ 3,00"},
        {-3, "R$ ,0.00;-R$ ,0.00", "-R$ 3,00"},
        {1234567.891, "R$ ,0.00;-R$ ,0.00", "R$ 1.234.567,89"},
        {2, " ,0.00", " 2,00"},
        {1234567, "#,##0.00", "1.234.567,00"},
        {999.999, "#,##0.00", "1.000,00"},
        {-2, ",0.00;", "-2,00"},
        {0.5, ",0.00;", "0,50"},
        {-0.001, ",0.00", "0,00"},
        {123, "0", "123"},
        {1234, ",0", "1.234"},
        {12.5, "0.##", "12,5"},
        {12, "0.##", "12"},
        {25, "", "25"},
        {2.5, "", "2,5"},
        {100000, "", "100000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataNumero(c.valor, c.formato).toStdString(), c.esperado)
            << c.valor << " " << c.formato;
}

TEST(FormataValor, DatesTextAndBlanks) {
    EXPECT_EQ(FormataValor(QVariant(QDate(2024, 3, 7)), ""), "07/03/2024");
    EXPECT_EQ(FormataValor(QVariant(QDateTime(QDate(2024, 12, 31), QTime(8, 5, 9))), ""), "31/12/2024 08:05:09");
    EXPECT_EQ(FormataValor(QVariant(), "R$ ,0.00"), "");
    // A string that looks like a number is shown as it is, with its zeros and without the currency
    // format.
    EXPECT_EQ(FormataValor(QVariant(QString("000025")), "R$ ,0.00"), "000025");  // text is never a number
    EXPECT_EQ(FormataValor(QVariant(58.0), "R$ ,0.00"), "R$ 58,00");
    EXPECT_EQ(FormataValor(QVariant(qlonglong(7)), ",0.00"), "7,00");
    EXPECT_EQ(FormataValor(QVariant(QDate()), ""), "");
}

}  // namespace
}  // namespace zv
