// Parser: tokens -> SelectStatement. Recursive descent over the dialect:
//
//   select  := SELECT [DISTINCT] item {, item} FROM table {join}
//              [WHERE cond] [ORDER BY expr [ASC|DESC] {, ...}] [;]
//   item    := * | name.* | expr [[AS] alias]     (alias may follow ")" directly)
//   table   := name [[AS] alias]
//   join    := [INNER | LEFT [OUTER]] JOIN table ON cond
//   cond    := and {OR and};  and := not {AND not};  not := NOT not | pred
//   pred    := sum [cmp sum | [NOT] BETWEEN sum AND sum | [NOT] IN (expr, ...)
//              | IS [NOT] NULL]
//   sum     := term {(+|-) term};  term := unary {(*|/) unary}
//   unary   := - unary | number | 'text' | NULL | (cond) | CAST(cond AS type)
//              | name(cond, ...) | name[.name]
//
// Throws SqlError "Erro de sintaxe na posição N: 'X' inesperado" at the
// first token that does not fit. Recursion depth is bounded, so a hostile
// statement ends with an error, never a stack overflow.
#pragma once

#include <string_view>

#include "data/sql/parser/ast.h"

namespace zv::sql {

SelectStatement ParseSelect(std::string_view text);

}  // namespace zv::sql
