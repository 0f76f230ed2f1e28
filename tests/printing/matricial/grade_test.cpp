#include "printing/matricial/grade.h"

#include <gtest/gtest.h>

namespace zv::matricial {
namespace {

TEST(FormataN, ThousandsAndTwoDecimals) {
    struct Caso {
        double v;
        const char* esperado;
    } casos[] = {
        {0, "0,00"},         {1.5, "1,50"},          {999.994, "999,99"},     {1000, "1.000,00"},
        {1234.5, "1.234,50"}, {16100, "16.100,00"},  {1234567.891, "1.234.567,89"},
        {-1234.5, "-1.234,50"}, {0.005, "0,01"},      {2.5, "2,50"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FormataN(c.v), QString(c.esperado)) << c.v;
}

TEST(QuebraLinhas, BreaksAtBlanksKeepsLineBreaksCutsLongWords) {
    struct Caso {
        const char* texto;
        int largura;
        QStringList esperado;
    } casos[] = {
        {"ABC", 5, {"ABC"}},
        {"", 5, {""}},
        {"AB CD EF", 5, {"AB CD", "EF"}},
        {"AB CDE FG", 5, {"AB", "CDE", "FG"}},
        {"ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},
        {"UM\r\nDOIS", 10, {"UM", "DOIS"}},
        {"UM\nDOIS TRES", 5, {"UM", "DOIS", "TRES"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(QuebraLinhas(c.texto, c.largura), c.esperado) << c.texto;
}

TEST(Grade, WritesAlignedBoxesAndCutsAtHeightAndEdge) {
    struct Caso {
        int linha, coluna, largura, altura;
        Alinhamento al;
        const char* texto;
        std::vector<const char*> esperado;  // the grid's lines
    } casos[] = {
        {0, 1, 5, 1, Alinhamento::kEsquerda, "AB", {".AB.......", "..........", ".........."}},
        {0, 1, 5, 1, Alinhamento::kDireita, "AB", {"....AB....", "..........", ".........."}},
        {0, 1, 5, 1, Alinhamento::kCentro, "AB", {"..AB......", "..........", ".........."}},
        {1, 0, 3, 1, Alinhamento::kEsquerda, "ABCDEF", {"..........", "ABC.......", ".........."}},
        {0, 0, 3, 2, Alinhamento::kEsquerda, "ABCDEFGHI", {"ABC.......", "DEF.......", ".........."}},
        {2, 8, 5, 1, Alinhamento::kEsquerda, "ABCDE", {"..........", "..........", "........AB"}},
        {0, 0, 4, 2, Alinhamento::kCentro, "AB CD", {".AB.......", ".CD.......", ".........."}},
    };
    for (const Caso& c : casos) {
        Grade g(10, 3);
        g.Escreve(c.linha, c.coluna, c.largura, c.altura, c.al, c.texto);
        for (int i = 0; i < 3; ++i) {
            QString l = g.Linha(i);
            l.replace(' ', '.');
            EXPECT_EQ(l, QString(c.esperado[i])) << c.texto << " line " << i;
        }
    }
}

TEST(Grade, FilledBoxLeavesNoFreeCell) {
    Grade g(8, 3);
    g.EscrevePreenchido(0, 1, 4, 2, "ABCDE ", '#');
    EXPECT_EQ(g.Linha(0), QString(" ABCD   "));
    EXPECT_EQ(g.Linha(1), QString(" E ##   "));
    EXPECT_EQ(g.Linha(2), QString("        "));
    Grade h(4, 1);
    h.EscrevePreenchido(0, 0, 4, 1, "ABCDEFG", '#');
    EXPECT_EQ(h.Linha(0), QString("ABCD"));
}

}  // namespace
}  // namespace zv::matricial
