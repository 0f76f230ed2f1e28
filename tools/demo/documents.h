// Brazilian tax numbers with their check digits (modulo 11), as the
// suite's customer forms validate them.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// The 14 digits of a CNPJ: the 8 digits of `root` (taken modulo 10^8),
// branch `branch` (4 digits) and the two check digits.
std::string MakeCnpj(uint64_t root, int branch);

// The 11 digits of a CPF: the 9 digits of `base` (modulo 10^9) and the two
// check digits. A base of nine equal digits, which the tax office rejects,
// is moved to the next number.
std::string MakeCpf(uint64_t base);

// "23.456.789/0001-95" from 14 digits.
std::string FormatCnpj(const std::string& digits);

}  // namespace zv
