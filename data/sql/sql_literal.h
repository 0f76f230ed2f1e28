// Helpers for values that callers put into statement text. Every value a
// user types goes through one of these, never straight into the text:
//
//   "WHERE c.codigo_cli between " + SqlText(first) + " and " + SqlText(last)
//   std::string n;  ZV_RETURN_IF_ERROR(SqlNumber(typed, &n));
//   "CAST(SER.NO_REG AS SQL_FLOAT) = cast( " + n + " as sql_FLOAT)"
#pragma once

#include <string>
#include <string_view>

#include "data/util/date.h"
#include "data/util/status.h"

namespace zv::sql {

// A text literal: `utf8` in single quotes with every quote doubled
// ("D'AGUA" -> 'D''AGUA').
std::string SqlText(std::string_view utf8);

// A numeric literal from what a user typed: blanks around it, an optional
// sign, digits and at most one decimal separator (point or comma). Leading
// zeros are kept as typed ("000025" stays a number, 25). InvalidArgument
// "'12a' não é um número" for anything else (letters, an empty text, a
// second separator, thousands separators); *out is set only on success.
Status SqlNumber(std::string_view typed, std::string* out);

// A numeric literal from a number: its shortest decimal form ("25", "1.5").
std::string SqlNumber(double value);

// A date literal 'dd/MM/yyyy' (the empty date gives '').
std::string SqlDate(Date d);

}  // namespace zv::sql
