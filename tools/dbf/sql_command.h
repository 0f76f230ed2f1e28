// "sql": runs one statement on a company folder and prints its rows as
// TSV, for support staff and tests.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "data/util/status.h"

namespace zv {

// Writes a header line with the column names, then one line per row with
// each value as the result set gives it as text (UTF-8, trailing blanks
// removed; \ tab CR LF escaped as \\ \t \r \n). Nothing is written when the
// statement fails; the Status names the position and token of a syntax
// error.
Status RunSqlCommand(const std::string& folder, std::string_view sql, std::ostream& out);

}  // namespace zv
