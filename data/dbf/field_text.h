// The plain-text form of a field as support tools and exports show it:
// UTF-8; C without trailing blanks (leading blanks kept); N F D L trimmed
// as written in the file (dates YYYYMMDD, empty when blank); M the memo
// text; I B Y T as numbers and YYYYMMDDhhmmss.
#pragma once

#include <string>

#include "data/dbf/dbf_file.h"

namespace zv {

// Appends nothing and fails only when a memo cannot be read.
Status FieldPlainText(DbfFile* dbf, const DbfField& field, const char* record, std::string* out);

}  // namespace zv
