// IniFile: the suite's settings file in the Windows profile format.
//
//   [SECTION]          a line with a name in square brackets opens a section
//   Key=Value          keys of that section follow, one a line
//
// Section and key names are compared without regard to case (ASCII); the
// first section and the first key of a name win, as with the Windows
// profile functions. Names and values are read without the blanks around
// them, and a value wrapped in one pair of quotes loses the quotes.
// Lines that are neither (comments, blank lines) are kept as they are.
//
// Nothing is cached: every read reads the file and every write rewrites it
// before returning, so other programs of the suite see a change at once and
// a change of theirs is seen at the next read. A write replaces the file as
// a whole (written beside it, then renamed over it), so a crash never
// leaves half a file. A write keeps every other line, its order and its
// line endings, and creates the file, the section or the key as needed.
//
// Files are Windows-1252; names and values are UTF-8 at this interface.
// The path is Windows-form ("D:\SIS\QZTAVU.ini") or a host path, mapped
// through the path layer.
#pragma once

#include <string>

#include "data/util/status.h"

namespace zv {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value of `key` in `section`; empty when the file, the section or
    // the key is missing or the file cannot be read.
    std::string ReadString(const std::string& section, const std::string& key) const;

    // Writes `key`=`value` in `section` exactly as given. Fails (IOError or
    // InvalidArgument, with the file's name) when the file cannot be
    // written, when `value` holds a line break, or when a text cannot be
    // stored in Windows-1252; the file is then unchanged.
    Status WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string path_;
};

}  // namespace zv
