// The file-version information of program files. Windows keeps it in a
// version resource inside the file; other systems have no such thing.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

#ifdef _WIN32
inline constexpr bool kHasFileVersionResources = true;
#else
inline constexpr bool kHasFileVersionResources = false;
#endif

// The two double-words of the fixed file information (dwFileVersionMS and
// dwFileVersionLS) of the program file at `path` (UTF-8 host path). False
// when the file has no version resource (always so outside Windows).
bool FileVersionNumbers(const std::string& path, uint32_t* most, uint32_t* least);

// The same for the running program's own file.
bool OwnFileVersionNumbers(uint32_t* most, uint32_t* least);

}  // namespace zv
