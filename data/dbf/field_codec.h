// Conversions between one field's bytes in a record and typed values.
//
// Every function here is locale-independent (the program runs under a
// Brazilian locale whose decimal comma must never reach a file) and none
// allocates, so table scans can call them per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/dbf/dbf_format.h"
#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

// Parses the ASCII number of an N or F field: optional blanks, an optional
// sign, digits with at most one '.', optional blanks. All blanks read as 0.
// Returns false for anything else (a field of asterisks, letters).
bool ParseDbfNumber(std::string_view text, double* out);

// Parses a user's number written with a point or a comma as the decimal
// separator (no thousands separators); the same rules otherwise.
bool ParseLooseNumber(std::string_view text, double* out);

// Rounds `value` to `decimals` places, halves away from zero, treating a
// value within a few units in the last place of a half as the half (so
// 2.675 rounds to 2.68 as a person expects, not to 2.67 as its binary form
// would). Returns the digits as an integer scaled by 10^decimals in *scaled.
// False when the result does not fit 18 digits.
bool RoundDecimal(double value, int decimals, int64_t* scaled);

// Formats `value` as an N field of `width` with `decimals` into `dst`
// (right-aligned, blanks on the left). Returns InvalidArgument naming
// `field` when the number does not fit the width or is not finite.
Status EncodeDbfNumber(double value, uint32_t width, uint8_t decimals, const std::string& field,
                       char* dst);

// The text of a number with exactly `decimals` decimals and a point
// ("-1.50"); used by STR(), tools and messages.
std::string FormatFixed(double value, int decimals);

// Decodes a logical field byte: 1 true, 0 false, -1 unknown.
int DecodeLogical(char c);

// Reads the binary field types.
int32_t DecodeInt32(const char* p);
double DecodeDouble(const char* p);
double DecodeCurrency(const char* p);
// T: Julian day and milliseconds; both 0 for an empty value.
void DecodeDateTime(const char* p, int32_t* julian, int32_t* millis);

// The trimmed raw text of a field (trailing blanks removed).
inline std::string_view RightTrimmed(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
    return s.substr(0, n);
}
inline std::string_view Trimmed(std::string_view s) {
    s = RightTrimmed(s);
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

}  // namespace zv
