// Windows-1252 <-> UTF-8 conversion at the edge of the data layer.
//
// Every text byte in the suite's files is Windows-1252; everything above
// the data layer is UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the
// code page leaves undefined, map to the C1 controls U+0081... as Windows
// does, so any byte sequence survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// Appends the UTF-8 form of `cp1252` to `*out`.
void AppendCp1252AsUtf8(std::string_view cp1252, std::string* out);
std::string Cp1252ToUtf8(std::string_view cp1252);

// Converts `utf8` to Windows-1252 into `*out` (replacing its content).
// Returns false, leaving `*bad` set to the first offending character (as
// UTF-8), when the text holds a character the code page cannot store or is
// not valid UTF-8.
bool Utf8ToCp1252(std::string_view utf8, std::string* out, std::string* bad);

// Uppercase / lowercase of one Windows-1252 byte (letters with accents too).
unsigned char Cp1252Upper(unsigned char c);
unsigned char Cp1252Lower(unsigned char c);

}  // namespace zv
