#include "data/helpers/helpers.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(HelpersTest, StrZero) {
    struct Case {
        double numero;
        int total, decimal;
        const char* want;
    } cases[] = {
        {1234, 6, 0, "001234"}, {5, 5, 0, "00005"},       {3.5, 6, 2, "003.50"},
        {1234567, 6, 0, "1234567"}, {-5, 4, 0, "00-5"},  {0, 6, 0, "000000"},
        {7, 3, 0, "007"},       {4711, 6, 0, "004711"},  {12, 0, 0, "12"},
        // Nine-digit record numbers come out as they are, not one higher.
        {500000000, 9, 0, "500000000"}, {999999999, 10, 0, "0999999999"},
        {999999999, 6, 0, "999999999"}, {5000000, 11, 2, "05000000.00"},
        {2.675, 6, 2, "002.68"},        {2.5, 3, 0, "003"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrZero(c.numero, c.total, c.decimal), c.want)
            << c.numero << "," << c.total << "," << c.decimal;
}

TEST(HelpersTest, TrechoDigitado) {
    std::string acentos;
    for (int i = 0; i < 21; ++i) acentos += "ã";
    struct Case {
        std::string texto, want;
    } cases[] = {
        {"", ""},
        {"12345678901234567890", "12345678901234567890"},   // 20: whole
        {"123456789012345678901", "12345678901234567890…"},  // 21: cut
        {std::string(300, '9'), std::string(20, '9') + "…"},
        {acentos, acentos.substr(0, 40) + "…"},  // counts characters, never splits one
    };
    for (const Case& c : cases) EXPECT_EQ(TrechoDigitado(c.texto), c.want) << c.texto;
}

TEST(HelpersTest, Repete) {
    EXPECT_EQ(Repete(" ", 3), "   ");
    EXPECT_EQ(Repete("ç", 2), "çç");
    EXPECT_EQ(Repete("x", 0), "");
    EXPECT_EQ(Repete("x", -2), "");
}

TEST(HelpersTest, Padl) {
    struct Case {
        const char* text;
        int width;
        const char* want;
    } cases[] = {
        {"12 ", 5, "  12"},    {"123", 5, "  123"},   {"1234567", 6, "123456"},
        {"", 6, "      "},     {"ABCDEFG", 3, "ABC"}, {"45", 5, "   45"},
        {"x", 0, ""},          {"x", -1, ""},         {" 7\t", 5, "  7"},
        {"ÇÃO", 5, "  ÇÃO"},   {"AÇÃO12", 4, "AÇÃO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(padl(c.text, c.width), c.want) << '"' << c.text << "\" " << c.width;
}

TEST(HelpersTest, BuscaDireita) {
    struct Case {
        const char* busca;
        const char* text;
        int want;
    } cases[] = {
        {"-", "12-34-5", 6},      {"\\", "D:\\SIS\\FIRMA1\\", 14}, {"\\", "FIRMA1", 0},
        {"", "abc", 0},           {"ab", "abab", 0},               {"a", "", 0},
        {"ç", "açúcar ç", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuscaDireita(c.busca, c.text), c.want) << c.busca << " in " << c.text;
}

TEST(HelpersTest, Arredonda) {
    struct Case {
        int casas;
        double valor, want;
    } cases[] = {
        {2, 10.005, 10.01}, {2, 10.004, 10.00}, {2, 33.3333, 33.33}, {2, 66.6666, 66.67},
        {2, 1.2349, 1.24},  {2, 100.0, 100.0},  {0, 2.5, 3.0},       {0, 2.4, 2.0},
        {3, 1.23456, 1.235}, {5, 1.23456, 1.235}, {-3, 7.6, 8.0},    {2, 1237.855, 1237.86},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Arredonda(c.casas, c.valor), c.want) << c.casas << " " << c.valor;
}

}  // namespace
}  // namespace zv
