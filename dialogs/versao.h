// The program version as four numbers (major, minor, release, build).
//
// On Windows the version lives in the program file's version resource and
// is read from there, as from any other program file. Elsewhere files carry
// no version resource, so the running program reports the version built
// into it.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// "%d.%d.%d.%d" of the fixed file information's two double-words: high and
// low word of the most significant one, then of the least significant one.
std::string FormataVersao(uint32_t mais_significativo, uint32_t menos_significativo);

// The version text of the program file at `path` (host path); empty when
// the file has no version resource (always so outside Windows).
std::string VersaoArquivo(const std::string& path);

// The running program's version text.
std::string VersaoPrograma();

}  // namespace zv
