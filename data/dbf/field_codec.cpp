#include "data/dbf/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zv {

namespace {

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool ParseNumberImpl(std::string_view text, char decimal_sep, bool allow_comma, double* out) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    if (i == n) {
        *out = 0.0;
        return true;
    }
    bool neg = false;
    if (text[i] == '-' || text[i] == '+') {
        neg = text[i] == '-';
        ++i;
    }
    uint64_t mantissa = 0;
    int digits = 0, frac = 0;
    bool seen_point = false, any_digit = false;
    for (size_t k = i; k < n; ++k) {
        char c = text[k];
        if (c >= '0' && c <= '9') {
            any_digit = true;
            if (digits < 19) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
                if (mantissa != 0) ++digits;
                if (seen_point) ++frac;
            } else {
                digits = 99;  // too many for the fast path; counted below
            }
        } else if (!seen_point && (c == decimal_sep || (allow_comma && c == ','))) {
            seen_point = true;
        } else {
            return false;
        }
    }
    if (!any_digit) return false;
    if (digits <= 15 && frac <= 22) {
        double v = static_cast<double>(mantissa) / kPow10[frac];
        *out = neg ? -v : v;
        return true;
    }
    // Long numbers: the exact conversion of the standard library.
    std::string copy(text.substr(i, n - i));
    for (char& c : copy)
        if (c == ',') c = '.';
    double v = 0;
    auto res = std::from_chars(copy.data(), copy.data() + copy.size(), v);
    if (res.ec != std::errc() || res.ptr != copy.data() + copy.size()) return false;
    *out = neg ? -v : v;
    return true;
}

}  // namespace

bool ParseDbfNumber(std::string_view text, double* out) {
    return ParseNumberImpl(text, '.', false, out);
}

bool ParseLooseNumber(std::string_view text, double* out) {
    return ParseNumberImpl(text, '.', true, out);
}

bool RoundDecimal(double value, int decimals, int64_t* scaled) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 15) return false;
    double x = value * kPow10[decimals];
    if (std::fabs(x) >= 9.0e17) return false;
    double fl = std::floor(x);
    double diff = x - fl;
    double r;
    // A binary value that is a decimal half in disguise (2.675 * 100 =
    // 267.49999999999997) rounds as the half it stands for.
    double tol = 1e-9 * std::fmax(1.0, std::fabs(x));
    if (std::fabs(diff - 0.5) <= tol)
        r = x >= 0 ? fl + 1 : fl;
    else
        r = std::round(x);
    *scaled = static_cast<int64_t>(r);
    return true;
}

std::string FormatFixed(double value, int decimals) {
    int64_t scaled;
    if (!RoundDecimal(value, decimals, &scaled)) {
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                 decimals < 0 ? 0 : decimals);
        if (res.ec != std::errc()) return "*";
        return std::string(buf, res.ptr);
    }
    bool neg = scaled < 0;
    uint64_t mag = neg ? static_cast<uint64_t>(-scaled) : static_cast<uint64_t>(scaled);
    char digits[32];
    int nd = 0;
    do {
        digits[nd++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    while (nd <= decimals) digits[nd++] = '0';
    std::string out;
    if (neg) out.push_back('-');
    for (int k = nd - 1; k >= decimals; --k) out.push_back(digits[k]);
    if (decimals > 0) {
        out.push_back('.');
        for (int k = decimals - 1; k >= 0; --k) out.push_back(digits[k]);
    }
    return out;
}

Status EncodeDbfNumber(double value, uint32_t width, uint8_t decimals, const std::string& field,
                       char* dst) {
    if (!std::isfinite(value))
        return Status::InvalidArgument("Valor inválido para o campo " + field);
    int64_t scaled;
    if (!RoundDecimal(value, decimals, &scaled))
        return Status::InvalidArgument("O valor não cabe no campo " + field + " (" +
                                       std::to_string(width) + "," + std::to_string(decimals) +
                                       ")");
    std::string text = FormatFixed(value, decimals);
    if (text.size() > width)
        return Status::InvalidArgument("O valor " + text + " não cabe no campo " + field + " (" +
                                       std::to_string(width) + "," + std::to_string(decimals) +
                                       ")");
    size_t pad = width - text.size();
    std::memset(dst, ' ', pad);
    std::memcpy(dst + pad, text.data(), text.size());
    return Status::OK();
}

int DecodeLogical(char c) {
    switch (c) {
        case 'T': case 't': case 'Y': case 'y': return 1;
        case 'F': case 'f': case 'N': case 'n': return 0;
        default: return -1;
    }
}

int32_t DecodeInt32(const char* p) { return static_cast<int32_t>(GetU32(p)); }

double DecodeDouble(const char* p) {
    double d;
    std::memcpy(&d, p, 8);  // little-endian hosts only (x86, ARM)
    return d;
}

double DecodeCurrency(const char* p) {
    uint64_t lo = GetU32(p), hi = GetU32(p + 4);
    int64_t v = static_cast<int64_t>(lo | (hi << 32));
    return static_cast<double>(v) / 10000.0;
}

void DecodeDateTime(const char* p, int32_t* julian, int32_t* millis) {
    *julian = static_cast<int32_t>(GetU32(p));
    *millis = static_cast<int32_t>(GetU32(p + 4));
}

}  // namespace zv
