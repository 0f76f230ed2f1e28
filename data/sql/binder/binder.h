// Binder: SelectStatement -> BoundStatement. Opens every table of the
// statement read-only in `folder` (file names without regard to case),
// resolves each column to the one table slot that has it, checks types and
// converts literals: text literals from UTF-8 to Windows-1252 (a character
// the code page lacks is refused), a text literal compared with a date to
// that date (dd/MM/yyyy), with a number to that number.
//
// Throws SqlError naming the position and the name: unknown table,
// unknown column, a column two joined tables have, unknown function,
// wrong argument count, mixed types.
#pragma once

#include <string>

#include "data/sql/binder/bound_statement.h"
#include "data/sql/parser/ast.h"

namespace zv::sql {

BoundStatement Bind(const SelectStatement& st, const std::string& folder);

}  // namespace zv::sql
