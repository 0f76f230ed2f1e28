/*
 * Gives each SQL type its display name and orders two values of one type: texts through the padded
 * text comparison, numbers and dates by value, booleans false before true, and any two nulls as
 * equal.
 */
#include "data/sql/datum.h"

#include "data/expr/expr.h"

namespace zv::sql {

const char* SqlTypeName(SqlType t) {
    switch (t) {
        case SqlType::kNull: return "nulo";
        case SqlType::kText: return "texto";
        case SqlType::kNumber: return "número";
        case SqlType::kDate: return "data";
        case SqlType::kBool: return "lógico";
    }
    return "?";
}

int CompareDatum(const Datum& a, const Datum& b) {
    switch (a.type) {
        case SqlType::kText: return CompareTextPadded(a.text, b.text);
        case SqlType::kNumber: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case SqlType::kDate: return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
        case SqlType::kBool: return int(a.boolean) - int(b.boolean);
        case SqlType::kNull: return 0;
    }
    return 0;
}

}  // namespace zv::sql
