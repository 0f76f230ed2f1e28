// SqlError: the one exception of the SQL layer. Lexer, parser, binder,
// planner and executor throw it for an error that ends the statement; the
// statement's entry point (Query::Open, ExecuteSql) catches it and returns
// its Status, so nothing outside data/sql ever sees an exception.
#pragma once

#include <string>
#include <string_view>

#include "data/util/status.h"

namespace zv::sql {

struct SqlError {
    Status status;
};

[[noreturn]] inline void ThrowSql(Status s) { throw SqlError{std::move(s)}; }

// "Erro de sintaxe na posição 37: 'FROMM' inesperado"; `token` empty means
// the end of the statement.
[[noreturn]] inline void ThrowSyntax(size_t position, std::string_view token) {
    if (token.empty())
        ThrowSql(Status::InvalidArgument("Erro de sintaxe na posição " + std::to_string(position) +
                                         ": fim da instrução inesperado"));
    ThrowSql(Status::InvalidArgument("Erro de sintaxe na posição " + std::to_string(position) +
                                     ": '" + std::string(token) + "' inesperado"));
}

// An error of meaning (unknown table or column, mixed types) at a position.
[[noreturn]] inline void ThrowAt(size_t position, const std::string& what) {
    ThrowSql(Status::InvalidArgument("Erro na instrução SQL na posição " + std::to_string(position) +
                                     ": " + what));
}

}  // namespace zv::sql
