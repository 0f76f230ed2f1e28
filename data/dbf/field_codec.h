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

// Numbers with a fixed count of decimals. One rule for every place that
// writes one (N fields, StrZero, STR() of index keys, SQL result text, the
// tools' listings): the number is rounded as it reads in decimal. Its
// shortest decimal text that reads back as the same double ("2.675" for the
// double nearest 2.675, whose binary expansion is 2.67499999...) is rounded
// as text, halves away from zero: 2.675 -> 2.68, 1.005 -> 1.01, -2.5 -> -3
// (0 decimals), 437942.1076 -> 437942.1076, 5000000 -> 5000000.00. Nothing
// depends on the magnitude. Zero never gets a sign ("-0.001" -> "0.00").
// The shortest text has at most 17 significant digits; past them a whole
// number is written with zeros (a typed 9322577448391066000 stays that, not
// the binary value 9322577448391065600).

// Rounds `value` to `decimals` places (the rule above) into the digits as
// an integer scaled by 10^decimals in *scaled. False when the value is not
// finite, `decimals` is negative, or the result has more than 18 digits.
bool RoundDecimal(double value, int decimals, int64_t* scaled);

// Formats `value` as an N field of `width` with `decimals` into `dst`
// (right-aligned, blanks on the left). Returns InvalidArgument naming
// `field` and the rounded text when the number does not fit the width, or
// when it is not finite; `dst` is then untouched. Allocates nothing on
// success.
Status EncodeDbfNumber(double value, uint32_t width, uint8_t decimals, const std::string& field,
                       char* dst);

// The text of a number with exactly `decimals` decimals (negative: 0) and a
// point ("-1.50"); used by STR(), tools and messages. "inf", "-inf" or
// "nan" for a value that is not finite.
std::string FormatFixed(double value, int decimals);

// The same text written to `dst` without a terminator; returns its length,
// or 0 when the value is not finite or the text needs more than `capacity`
// characters (nothing is written then). Allocates nothing.
size_t FormatFixedTo(double value, int decimals, char* dst, size_t capacity);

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
