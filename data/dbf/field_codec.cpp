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

namespace {

// |value| x 10^decimals rounded to a whole number, as decimal digits: the
// significant digits in `digits` (no leading zero; none for zero) followed
// by `zeros` zeros.
struct RoundedDigits {
    bool negative = false;
    char digits[20];
    int count = 0;
    int zeros = 0;
    int length() const { return count + zeros; }
    char at(int i) const { return i < count ? digits[i] : '0'; }
};

// The shortest decimal text that reads back as `value` ("2.675" for the
// double nearest 2.675, whose binary expansion is 2.67499999...), rounded
// as text half away from zero at `decimals`: a dropped first digit of 5 or
// more raises the last kept digit. Nothing depends on the magnitude.
// REQUIRES: value finite, decimals >= 0.
void RoundShortest(double value, int decimals, RoundedDigits* out) {
    // Most values are not near a half of the last kept decimal. The
    // shortest text S of the value lies within half a unit in the last
    // place of it, so S x 10^decimals lies within |x| x 2^-52 of x = value x
    // 10^decimals as computed (itself within half a unit of the exact
    // product). When x is further than four times that from the half
    // between two whole numbers, S rounds to the whole number nearest x,
    // and no text is needed. Below 2^50, x's fraction is exact.
    if (decimals <= 22) {
        const double ax = std::fabs(value * kPow10[decimals]);
        if (ax < 1125899906842624.0) {
            const double whole = std::floor(ax);
            const double fraction = ax - whole;
            if (std::fabs(fraction - 0.5) > ax * 0x1p-50) {
                uint64_t m = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
                char rev[20];
                int k = 0;
                while (m != 0) {
                    rev[k++] = static_cast<char>('0' + m % 10);
                    m /= 10;
                }
                for (int i = 0; i < k; ++i) out->digits[i] = rev[k - 1 - i];
                out->count = k;
                out->zeros = 0;
                out->negative = k > 0 && std::signbit(value);
                return;
            }
        }
    }
    // Scientific form: "-d.ddddde+XX", at most 17 significant digits.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    char sig[20];
    int len = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.' && len < 20) sig[len++] = *p;
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    out->count = 0;
    out->zeros = 0;
    out->negative = false;
    if (len == 0 || sig[0] == '0') return;  // zero (the only form that starts with 0)

    // The first significant digit stands for 10^exponent; those standing
    // for 10^-decimals and above are kept.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    if (keep < 0) return;
    const int take = keep < len ? static_cast<int>(keep) : len;
    std::memcpy(out->digits, sig, static_cast<size_t>(take));
    out->count = take;
    if (keep < len) {
        if (sig[take] >= '5') {
            int i = take - 1;
            while (i >= 0 && out->digits[i] == '9') out->digits[i--] = '0';
            if (i >= 0) {
                ++out->digits[i];
            } else {
                // 999 + 1: a one followed by as many zeros.
                out->digits[0] = '1';
                out->count = 1;
                out->zeros = take;
            }
        }
    } else {
        out->zeros = static_cast<int>(keep - len);
    }
    if (out->count == 0) {  // kept no digit and did not round up: zero
        out->zeros = 0;
        return;
    }
    out->negative = negative;
}

// Characters of the fixed-point text of `r` with `decimals` decimals.
size_t FixedLength(const RoundedDigits& r, int decimals) {
    const int whole = r.length() > decimals ? r.length() - decimals : 1;
    return static_cast<size_t>((r.negative ? 1 : 0) + whole + (decimals > 0 ? 1 + decimals : 0));
}

// Writes that text to dst. REQUIRES: room for FixedLength characters.
void WriteFixed(const RoundedDigits& r, int decimals, char* dst) {
    if (r.negative) *dst++ = '-';
    const int n = r.length();
    if (n <= decimals) {
        *dst++ = '0';
    } else {
        for (int i = 0; i < n - decimals; ++i) *dst++ = r.at(i);
    }
    if (decimals == 0) return;
    *dst++ = '.';
    for (int i = n; i < decimals; ++i) *dst++ = '0';
    for (int i = n > decimals ? n - decimals : 0; i < n; ++i) *dst++ = r.at(i);
}

}  // namespace

bool RoundDecimal(double value, int decimals, int64_t* scaled) {
    if (!std::isfinite(value) || decimals < 0) return false;
    RoundedDigits r;
    RoundShortest(value, decimals, &r);
    if (r.length() > 18) return false;
    int64_t v = 0;
    for (int i = 0; i < r.length(); ++i) v = v * 10 + (r.at(i) - '0');
    *scaled = r.negative ? -v : v;
    return true;
}

size_t FormatFixedTo(double value, int decimals, char* dst, size_t capacity) {
    if (!std::isfinite(value)) return 0;
    if (decimals < 0) decimals = 0;
    RoundedDigits r;
    RoundShortest(value, decimals, &r);
    const size_t n = FixedLength(r, decimals);
    if (n > capacity) return 0;
    WriteFixed(r, decimals, dst);
    return n;
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    RoundedDigits r;
    RoundShortest(value, decimals, &r);
    std::string out(FixedLength(r, decimals), ' ');
    WriteFixed(r, decimals, out.data());
    return out;
}

Status EncodeDbfNumber(double value, uint32_t width, uint8_t decimals, const std::string& field,
                       char* dst) {
    if (!std::isfinite(value))
        return Status::InvalidArgument("Valor inválido para o campo " + field);
    RoundedDigits r;
    RoundShortest(value, decimals, &r);
    const size_t n = FixedLength(r, decimals);
    if (n > width) {
        const std::string size = " (" + std::to_string(width) + "," + std::to_string(decimals) + ")";
        // A text far wider than any field is not worth showing.
        if (n > 40) return Status::InvalidArgument("O valor não cabe no campo " + field + size);
        std::string text(n, ' ');
        WriteFixed(r, decimals, text.data());
        return Status::InvalidArgument("O valor " + text + " não cabe no campo " + field + size);
    }
    const size_t pad = width - n;
    std::memset(dst, ' ', pad);
    WriteFixed(r, decimals, dst + pad);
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
