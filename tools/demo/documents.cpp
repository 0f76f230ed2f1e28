/*
 * Builds CPF and CNPJ digit strings by zero-padding the base digits and appending two modulo-11
 * check digits. The second check digit is computed over the first one as well. Also formats a CNPJ
 * with its punctuation.
 */
#include "tools/demo/documents.h"

namespace zv {

namespace {

// Appends the modulo-11 check digit of `digits` weighted by `weights`.
void AppendCheckDigit(std::string* digits, const int* weights) {
    // weights must have at least digits->size() entries. For CPF base 000000001: the sum is 1*2 =
    // 2, so the first digit is 11-2 = 9. Then 1*3 + 9*2 = 21, remainder 10, gives digit 1, for
    // 00000000191.
    int sum = 0;
    for (size_t i = 0; i < digits->size(); ++i) sum += ((*digits)[i] - '0') * weights[i];
    int r = sum % 11;
    digits->push_back(static_cast<char>('0' + (r < 2 ? 0 : 11 - r)));
}

// Keeps the n lowest decimal digits, zero-padded: Digits(42, 4) is "0042" and Digits(12345, 3) is
// "345".
std::string Digits(uint64_t value, int n) {
    std::string s(static_cast<size_t>(n), '0');
    for (int i = n - 1; i >= 0; --i) {
        s[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return s;
}

}  // namespace

std::string MakeCnpj(uint64_t root, int branch) {
    static const int kW1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int kW2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    std::string s = Digits(root % 100000000, 8) + Digits(static_cast<uint64_t>(branch) % 10000, 4);
    AppendCheckDigit(&s, kW1);
    AppendCheckDigit(&s, kW2);
    return s;
}

std::string MakeCpf(uint64_t base) {
    static const int kW1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int kW2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    base %= 1000000000;
    // Below 10^9, the multiples of 111111111 are exactly the nine-equal-digit bases, 000000000
    // included. For example, 222222222 becomes 222222223.
    if (base % 111111111 == 0) base = (base + 1) % 1000000000;
    std::string s = Digits(base, 9);
    AppendCheckDigit(&s, kW1);
    AppendCheckDigit(&s, kW2);
    return s;
}

std::string FormatCnpj(const std::string& d) {
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
           "-" + d.substr(12, 2);
}

}  // namespace zv
