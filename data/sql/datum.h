// Datum: one value while a statement runs. Text is raw Windows-1252 (the
// bytes of the files; literals are converted when the statement is bound)
// and is a view: it points into a record or into the buffer of the node
// that computed it, valid until that node is evaluated again. Nothing here
// allocates, so filters run per record without allocating.
#pragma once

#include <cstdint>
#include <string_view>

namespace zv::sql {

enum class SqlType { kNull, kText, kNumber, kDate, kBool };

const char* SqlTypeName(SqlType t);

struct Datum {
    SqlType type = SqlType::kNull;
    std::string_view text;
    double number = 0;
    int32_t date = 0;  // Julian day; 0 is the empty date
    bool boolean = false;

    static Datum Null() { return Datum(); }
    static Datum Text(std::string_view t) { Datum d; d.type = SqlType::kText; d.text = t; return d; }
    static Datum Number(double n) { Datum d; d.type = SqlType::kNumber; d.number = n; return d; }
    static Datum DateJd(int32_t jd) { Datum d; d.type = SqlType::kDate; d.date = jd; return d; }
    static Datum Bool(bool b) { Datum d; d.type = SqlType::kBool; d.boolean = b; return d; }
    bool is_null() const { return type == SqlType::kNull; }
};

// Compares two non-null values of one type: texts as if the shorter were
// padded with blanks (trailing blanks never matter; bytes unsigned, the
// machine collation), numbers, dates (the empty date first), booleans.
// REQUIRES: a.type == b.type, neither null.
int CompareDatum(const Datum& a, const Datum& b);

}  // namespace zv::sql
