// Index keys as the bytes a CDX tag stores, from the value of its key
// expression:
//   text      the expression's bytes, cut or padded with blanks to the key
//             length (compared as unsigned bytes: machine collation)
//   number    8 bytes: the IEEE double big-endian, sign bit set when the
//             value is not negative, every bit inverted when it is, so the
//             bytes sort like the numbers (1 -> BF F0 00 00 00 00 00 00)
//   date      its Julian day number in the number form (empty date: 0)
//   logical   one byte, 'T' or 'F'
#pragma once

#include <cstddef>
#include <string>

#include "data/expr/expr.h"

namespace zv {

// Writes the key bytes of `v` into *out (replacing it).
void EncodeIndexKey(const ExprValue& v, size_t key_length, std::string* out);

// The key of a number, 8 bytes.
std::string EncodeNumberKey(double value);

// The key length a tag of this expression type has (texts: `text_length`).
size_t IndexKeyLength(ExprType type, size_t text_length);

}  // namespace zv
