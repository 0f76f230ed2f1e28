// The parsed statement: a SELECT as written, names not yet resolved.
// Every node keeps the position of its first token for error messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zv::sql {

enum class CastType { kFloat, kInteger, kVarchar, kDate };

struct ParsedExpr {
    enum class Kind {
        kColumn,    // [table.]name
        kNumber,    // numeric literal
        kString,    // text literal (UTF-8)
        kNull,      // NULL
        kUnary,     // op "-" or "NOT"; args[0]
        kBinary,    // op + - * / = <> < > <= >= AND OR; args[0], args[1]
        kBetween,   // args[0] BETWEEN args[1] AND args[2]; negated for NOT BETWEEN
        kIn,        // args[0] IN (args[1..]); negated for NOT IN
        kIsNull,    // args[0] IS NULL; negated for IS NOT NULL
        kFunction,  // name(args)
        kCast,      // CAST(args[0] AS cast_type)
    };
    Kind kind = Kind::kColumn;
    size_t position = 0;
    std::string table;  // kColumn: qualifier as written (may be empty)
    std::string name;   // kColumn: column; kFunction: upper-case name
    std::string text;   // kString: content; kNumber: digits
    std::string op;     // kUnary, kBinary
    bool negated = false;
    CastType cast_type = CastType::kFloat;
    std::vector<std::unique_ptr<ParsedExpr>> args;
};

struct SelectItem {
    bool star = false;          // "*" or "table.*"
    std::string star_table;     // qualifier of "table.*"
    std::unique_ptr<ParsedExpr> expr;
    std::string alias;          // empty when none
    size_t position = 0;
};

struct TableRef {
    std::string name;   // as written
    std::string alias;  // as written; empty when none
    size_t position = 0;
};

struct JoinClause {
    bool left = false;
    TableRef table;
    std::unique_ptr<ParsedExpr> on;
};

struct OrderItem {
    std::unique_ptr<ParsedExpr> expr;
    bool descending = false;
};

struct SelectStatement {
    bool distinct = false;
    std::vector<SelectItem> items;
    TableRef from;
    std::vector<JoinClause> joins;
    std::unique_ptr<ParsedExpr> where;  // null when none
    std::vector<OrderItem> order_by;
};

}  // namespace zv::sql
