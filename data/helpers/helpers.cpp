#include "data/helpers/helpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "data/dbf/field_codec.h"

namespace zv {

namespace {

// Splits UTF-8 text into its characters (each a view of 1-4 bytes). Bytes
// that do not start a valid sequence count as one character each.
std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                                       : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 1;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

bool IsBlankOrControl(std::string_view ch) {
    return ch.size() == 1 && static_cast<unsigned char>(ch[0]) <= 0x20;
}

}  // namespace

std::string StrZero(double Numero, int Total, int Decimal) {
    std::string text = FormatFixed(Numero, Decimal < 0 ? 0 : Decimal);
    if (static_cast<int>(text.size()) < Total)
        text.insert(0, static_cast<size_t>(Total) - text.size(), '0');
    return text;
}

std::string Repete(std::string_view Caractere, int nCaracteres) {
    std::string out;
    for (int i = 0; i < nCaracteres; ++i) out.append(Caractere);
    return out;
}

std::string padl(std::string_view text, int nqtde) {
    if (nqtde <= 0) return std::string();
    std::vector<std::string_view> chars = Characters(text);
    if (chars.size() > static_cast<size_t>(nqtde)) chars.resize(static_cast<size_t>(nqtde));
    int blanks = nqtde - static_cast<int>(chars.size());
    size_t first = 0, last = chars.size();
    while (first < last && IsBlankOrControl(chars[first])) ++first;
    while (last > first && IsBlankOrControl(chars[last - 1])) --last;
    std::string out = Repete(" ", blanks);
    for (size_t i = first; i < last; ++i) out.append(chars[i]);
    return out;
}

std::string TrechoDigitado(std::string_view texto) {
    std::vector<std::string_view> chars = Characters(texto);
    if (chars.size() <= static_cast<size_t>(kMaxTrechoDigitado)) return std::string(texto);
    std::string out;
    for (size_t i = 0; i < static_cast<size_t>(kMaxTrechoDigitado); ++i) out.append(chars[i]);
    return out + "…";
}

int BuscaDireita(std::string_view Busca, std::string_view Text) {
    std::vector<std::string_view> want = Characters(Busca);
    if (want.size() != 1) return 0;
    std::vector<std::string_view> chars = Characters(Text);
    for (size_t i = chars.size(); i > 0; --i)
        if (chars[i - 1] == want[0]) return static_cast<int>(i);
    return 0;
}

double Arredonda(int casas, double valor) {
    int n = casas < 0 ? 0 : (casas > 15 ? 15 : casas);
    // The three-decimal rendering, rounded to nearest from the exact binary
    // value as a C "%10.3f" does, with the decimal comma.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 3);
    std::string text(buf, res.ptr);
    size_t comma = text.find('.');
    std::string whole = text.substr(0, comma);
    std::string decimals = comma == std::string::npos ? "" : text.substr(comma + 1);
    size_t kept = static_cast<size_t>(n) < decimals.size() ? static_cast<size_t>(n)
                                                           : decimals.size();
    std::string kept_digits = decimals.substr(0, kept);
    bool negative = !whole.empty() && whole[0] == '-';
    // Whole part, comma and kept decimals read as a number with four
    // decimal places: an integer count of ten-thousandths.
    int64_t units = 0;
    for (char c : whole)
        if (c >= '0' && c <= '9') units = units * 10 + (c - '0');
    units *= 10000;
    int64_t scale = 1000;
    for (char c : kept_digits) {
        units += (c - '0') * scale;
        scale /= 10;
    }
    if (negative) units = -units;
    if (kept < decimals.size()) {
        char decide = decimals[kept];
        if (decide >= '5' && decide <= '9') {
            int64_t step = 10000;
            for (size_t i = 0; i < kept; ++i) step /= 10;
            units += step;
        }
    }
    return static_cast<double>(units) / 10000.0;
}

}  // namespace zv
