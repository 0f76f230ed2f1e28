// Numbers written into N fields and formatted with a fixed count of
// decimals: rounded as the number reads in decimal, half away from zero,
// the same at every magnitude the fields hold.
#include "data/dbf/field_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace zv {
namespace {

// The field bytes of `value` in N `width`,`decimals`; "refused" when the
// encoder refuses it.
std::string Encoded(double value, uint32_t width, uint8_t decimals) {
    std::string dst(width, '#');
    Status s = EncodeDbfNumber(value, width, decimals, "CAMPO", dst.data());
    return s.ok() ? dst : "refused";
}

struct CasoCampo {
    double value;
    uint32_t width;
    uint8_t decimals;
    const char* want;  // the field's bytes, or "refused"
};

TEST(FieldCodecTest, NumbersWrittenIntoNFieldsAtEveryMagnitude) {
    const CasoCampo casos[] = {
        // Halves, written as decimals that binary cannot hold exactly.
        {2.675, 6, 2, "  2.68"},
        {1.005, 6, 2, "  1.01"},
        {1.015, 6, 2, "  1.02"},
        {0.125, 6, 2, "  0.13"},
        {10.005, 6, 2, " 10.01"},
        {10.004, 6, 2, " 10.00"},
        {2.5, 3, 0, "  3"},
        {-2.5, 3, 0, " -3"},
        {-2.675, 6, 2, " -2.68"},
        {-0.004, 6, 2, "  0.00"},  // no "-0.00"
        {0.5, 1, 0, "1"},
        {0.49999999999999994, 1, 0, "0"},  // the double just below one half
        {33.3333, 6, 2, " 33.33"},
        {66.6666, 6, 2, " 66.67"},
        {9.995, 5, 2, "10.00"},
        {9.995, 4, 2, "refused"},  // the carry makes it one character wider
        // The cases seen in SINFSERV and MOVIM.
        {5000000, 11, 2, " 5000000.00"},
        {123456789.10, 12, 2, "123456789.10"},
        {123456789.10, 11, 2, "refused"},
        {437942.1076, 14, 4, "   437942.1076"},
        {561282.7790, 12, 4, " 561282.7790"},
        // Whole numbers from 5 to 5 x 10^19, each magnitude, in N 20,0.
        {5, 20, 0, "                   5"},
        {50, 20, 0, "                  50"},
        {500, 20, 0, "                 500"},
        {5000, 20, 0, "                5000"},
        {50000, 20, 0, "               50000"},
        {500000, 20, 0, "              500000"},
        {5000000, 20, 0, "             5000000"},
        {50000000, 20, 0, "            50000000"},
        {500000000, 20, 0, "           500000000"},
        {999999999, 20, 0, "           999999999"},
        {5000000000, 20, 0, "          5000000000"},
        {50000000000, 20, 0, "         50000000000"},
        {500000000000, 20, 0, "        500000000000"},
        {5000000000000, 20, 0, "       5000000000000"},
        {50000000000000, 20, 0, "      50000000000000"},
        {500000000000000, 20, 0, "     500000000000000"},
        {5000000000000000, 20, 0, "    5000000000000000"},
        {50000000000000000, 20, 0, "   50000000000000000"},
        {500000000000000000, 20, 0, "  500000000000000000"},
        {5000000000000000000.0, 20, 0, " 5000000000000000000"},
        {-5000000000000000000.0, 20, 0, "-5000000000000000000"},
        // The same magnitudes with two and four decimals, halves included.
        {500000000.005, 20, 2, "        500000000.01"},
        {5000000000.5, 20, 0, "          5000000001"},
        {-5000000000.5, 20, 0, "         -5000000001"},
        {12345678901234.56, 20, 2, "   12345678901234.56"},
        {-12345678901234.56, 20, 2, "  -12345678901234.56"},
        {123456789012.3456, 20, 4, "   123456789012.3456"},
        {-123456789012.3456, 20, 4, "  -123456789012.3456"},
        {50000.00005, 20, 4, "          50000.0001"},
        {0.00005, 20, 4, "              0.0001"},
        {-0.00005, 20, 4, "             -0.0001"},
        {0.00004999, 20, 4, "              0.0000"},
        {1e-300, 20, 4, "              0.0000"},
        // The largest value of the width fits; one unit more does not.
        {99999999.99, 11, 2, "99999999.99"},
        {100000000.00, 11, 2, "refused"},
        {-9999999.99, 11, 2, "-9999999.99"},
        {-99999999.99, 11, 2, "refused"},
        {9999999.99, 10, 2, "9999999.99"},
        {10000000.00, 10, 2, "refused"},
        {999999999.9999, 14, 4, "999999999.9999"},
        {1000000000.0000, 14, 4, "refused"},
        {999999999.99995, 14, 4, "refused"},  // rounds to 1000000000.0000
        {9999999.9999, 12, 4, "9999999.9999"},
        {10000000.0000, 12, 4, "refused"},
        {999999999999999, 15, 0, "999999999999999"},
        {1000000000000000, 15, 0, "refused"},
        {9999999999999.99, 16, 2, "9999999999999.99"},
        {10000000000000.00, 16, 2, "refused"},
        {99999999999.9999, 16, 4, "99999999999.9999"},
        {100000000000.0000, 16, 4, "refused"},
        // N 20,0: the double nearest 10^19 - 1 is 10^19 itself (20 digits);
        // the one nearest 10^20 - 1 is 10^20 (21 digits).
        {9999999999999999999.0, 20, 0, "10000000000000000000"},
        {99999999999999999999.0, 20, 0, "refused"},
    };
    for (const CasoCampo& c : casos)
        EXPECT_EQ(Encoded(c.value, c.width, c.decimals), c.want)
            << c.value << " em N " << c.width << "," << int(c.decimals);
}

TEST(FieldCodecTest, RefusalNamesTheNumberAsRoundedAndTheField) {
    std::string dst(11, ' ');
    Status s = EncodeDbfNumber(123456789.10, 11, 2, "VRTOTAL_NF", dst.data());
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_EQ(s.message(), "O valor 123456789.10 não cabe no campo VRTOTAL_NF (11,2)");
    EXPECT_EQ(dst, std::string(11, ' '));  // nothing written
    s = EncodeDbfNumber(1e300, 20, 2, "VALOR", dst.data());
    EXPECT_EQ(s.message(), "O valor não cabe no campo VALOR (20,2)");
    s = EncodeDbfNumber(std::numeric_limits<double>::infinity(), 20, 2, "VALOR", dst.data());
    EXPECT_EQ(s.message(), "Valor inválido para o campo VALOR");
}

TEST(FieldCodecTest, FormatFixedAndRoundDecimalAgree) {
    struct Caso {
        double value;
        int decimals;
        const char* text;
        int64_t scaled;
    } casos[] = {
        {2.675, 2, "2.68", 268},
        {1.005, 2, "1.01", 101},
        {5000000, 2, "5000000.00", 500000000},
        {437942.1076, 4, "437942.1076", 4379421076},
        {-2.5, 0, "-3", -3},
        {500000000, 0, "500000000", 500000000},
        {999999999, 0, "999999999", 999999999},
        {0, 3, "0.000", 0},
        {-0.0, 2, "0.00", 0},
        {-0.001, 2, "0.00", 0},
        {123.456, 15, "123.456000000000000", 123456000000000000},  // 18 digits: fits
        {99999999999999999.0, 0, "100000000000000000", 100000000000000000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
        int64_t scaled = -1;
        ASSERT_TRUE(RoundDecimal(c.value, c.decimals, &scaled));
        EXPECT_EQ(scaled, c.scaled);
    }
    int64_t scaled = 0;
    EXPECT_FALSE(RoundDecimal(1e18, 0, &scaled));  // 19 digits
    EXPECT_FALSE(RoundDecimal(1e17, 2, &scaled));
    EXPECT_FALSE(RoundDecimal(std::numeric_limits<double>::quiet_NaN(), 2, &scaled));
    EXPECT_EQ(FormatFixed(1e20, 2), "100000000000000000000.00");
    // Past 17 digits the shortest text ends in zeros, not in the binary
    // value's digits (12345678901234567168).
    EXPECT_EQ(FormatFixed(12345678901234567890.0, 0), "12345678901234567000");
}

// The rule written the plain way: the shortest text of the double (its
// fewest significant digits, so a typed 9322577448391066000 stays that
// and does not become the binary value's 9322577448391065600) spelled out
// in fixed point, then rounded as a string of digits.
std::string RoundedByHand(double v, int d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    const size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string t = mantissa[0] == '-' ? "-" : "";
    if (mantissa[0] == '-') mantissa.erase(0, 1);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    // mantissa = d1 d2 d3 ... with d1 standing for 10^exponent.
    if (exponent >= 0) {
        std::string whole = mantissa.substr(0, std::min<size_t>(mantissa.size(), exponent + 1));
        whole.resize(static_cast<size_t>(exponent) + 1, '0');
        t += whole + "." + (mantissa.size() > static_cast<size_t>(exponent) + 1 ? mantissa.substr(exponent + 1) : "");
    } else {
        t += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    }
    const bool negative = t[0] == '-';
    if (negative) t.erase(0, 1);
    const size_t point = t.find('.');
    std::string whole = t.substr(0, point), frac = point == std::string::npos ? "" : t.substr(point + 1);
    frac.resize(static_cast<size_t>(d) + 1, '0');
    std::string digits = whole + frac.substr(0, static_cast<size_t>(d));
    if (frac[static_cast<size_t>(d)] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(0, "1");
        else
            ++digits[i - 1];
    }
    while (digits.size() > static_cast<size_t>(d) + 1 && digits[0] == '0') digits.erase(0, 1);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero ? "-" : "") + digits.substr(0, digits.size() - static_cast<size_t>(d));
    if (d > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(d));
    return out;
}

// Values of every kind (texts with more decimals than kept, halves, the
// doubles next to them, arbitrary bit patterns) give what the rule written
// the plain way gives.
TEST(FieldCodecTest, AgreesWithTheRuleWrittenThePlainWay) {
    std::mt19937_64 sorte(15);
    for (int i = 0; i < 200000; ++i) {
        const int d = static_cast<int>(sorte() % 7);
        double v = 0;
        switch (sorte() % 3) {
            case 0: {  // a decimal text of up to 17 digits, up to 10 decimals
                const int decimais = static_cast<int>(sorte() % 11);
                std::string texto = std::to_string(sorte() % 100000000000000000ull);
                if (static_cast<int>(texto.size()) <= decimais) texto.insert(0, static_cast<size_t>(decimais) + 1 - texto.size(), '0');
                texto.insert(texto.size() - static_cast<size_t>(decimais), ".");
                ASSERT_TRUE(ParseDbfNumber(texto, &v)) << texto;
                break;
            }
            case 1: {  // a half of the last kept decimal, or a double next to one
                const double meio = (static_cast<double>(sorte() % 10000000000ull) + 0.5) / std::pow(10.0, d);
                const int passo = static_cast<int>(sorte() % 3) - 1;
                v = passo == 0 ? meio : std::nextafter(meio, passo * 1e300);
                break;
            }
            default: {  // any finite double from 1e-12 to 1e20
                v = std::pow(10.0, -12.0 + 32.0 * static_cast<double>(sorte() % 1000000) / 1e6);
                break;
            }
        }
        if (sorte() % 2) v = -v;
        ASSERT_EQ(FormatFixed(v, d), RoundedByHand(v, d)) << std::hexfloat << v << " " << d;
    }
}

// A decimal text of up to 15 significant digits, read as the double nearest
// it and written into an N field with room for it, comes back as the same
// text.
TEST(FieldCodecTest, DecimalTextsOfFifteenDigitsSurviveAWriteAndARead) {
    std::mt19937_64 sorte(20260313);
    auto digito = [&](char menor) { return char(menor + sorte() % ('9' - menor + 1)); };
    for (int i = 0; i < 200000; ++i) {
        const int inteiros = static_cast<int>(sorte() % 16);  // digits before the point
        const int maximo = 15 - inteiros < 8 ? 15 - inteiros : 8;
        const int decimais = static_cast<int>(sorte() % (maximo + 1));
        std::string texto;
        if (inteiros == 0) texto = "0";
        for (int k = 0; k < inteiros; ++k) texto.push_back(digito(k == 0 ? '1' : '0'));
        if (decimais > 0) texto.push_back('.');
        for (int k = 0; k < decimais; ++k) texto.push_back(digito('0'));
        if (sorte() % 8 == 0 && decimais == 0 && inteiros > 0) {
            // Whole numbers past 15 digits: zeros after the significant ones,
            // up to the 19 digits an N 20 holds.
            texto.append(static_cast<size_t>(sorte() % (20 - inteiros)), '0');
        }
        if (sorte() % 4 == 0 && texto.find_first_not_of("0.") != std::string::npos) texto.insert(0, "-");

        double v = 0;
        ASSERT_TRUE(ParseDbfNumber(texto, &v)) << texto;
        const uint32_t largura = static_cast<uint32_t>(texto.size() + sorte() % 3);
        std::string campo(largura, '#');
        Status s = EncodeDbfNumber(v, largura, static_cast<uint8_t>(decimais), "CAMPO", campo.data());
        ASSERT_TRUE(s.ok()) << texto << ": " << s.message();
        ASSERT_EQ(campo, std::string(largura - texto.size(), ' ') + texto) << "N " << largura << "," << decimais;
        ASSERT_EQ(FormatFixed(v, decimais), texto);
        double lido = 0;
        ASSERT_TRUE(ParseDbfNumber(campo, &lido));
        ASSERT_EQ(lido, v) << texto;
    }
}

}  // namespace
}  // namespace zv
