// xBase expressions over one record: table filters ("no_reg=25",
// "TIPOMOV='0098' "), index key expressions ("CODFOR+DTOS(DATMOV)") and
// index FOR clauses ('STATUS_CLI <> "I"'). One parser and one evaluator
// serve all three.
//
// Language:
//   literals     'text' "text" [text]  123  1.5  .T. .F.
//   fields       NAME or alias->NAME, any case
//   operators    by precedence, loosest last:
//                unary + -;  ** ^;  * / %;  + -;
//                = == <> # != < > <= >= $;  .NOT. !;  .AND.;  .OR.
//   functions    DTOS STR UPPER LOWER LEFT RIGHT SUBSTR TRIM RTRIM LTRIM
//                ALLTRIM PADL PADR VAL IIF DELETED RECNO EMPTY LEN INT ABS
//                DTOC YEAR MONTH DAY; a name may be cut to four letters.
// Text semantics: "+" joins, "-" joins moving the left side's trailing
// blanks to the end; "=" and the orderings compare as if the shorter text
// were padded with blanks (so trailing blanks never matter and a blank
// field equals ''); "==" compares the exact bytes; "$" tests containment.
// Dates: date + n, date - n, date - date. Numbers are doubles.
//
// Types are checked when the expression is compiled, so Eval never fails:
// a numeric field that holds no number (a field of asterisks) reads as 0,
// an impossible date as the empty date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

enum class ExprType { kText, kNumber, kDate, kLogical };

// One record as an expression sees it: the raw bytes (byte 0 is the
// deletion flag) and its physical number.
struct RecordView {
    const char* data = nullptr;
    uint32_t recno = 0;
};

// The result of one evaluation. `text` points into the record or into the
// expression's own buffers and stays valid until the next Eval of the same
// Expression.
struct ExprValue {
    ExprType type = ExprType::kLogical;
    std::string_view text;
    double number = 0;
    Date date;
    bool logical = false;
};

class ExprNode;

class Expression {
public:
    // Compiles `source` (Windows-1252 text) against `fields`, the layout of
    // the records it will be evaluated on. InvalidArgument with the position
    // and the offending token when the text is not a valid expression, names
    // an unknown field or function, or mixes types; NotSupported for a memo
    // field. *out is set only on success.
    static Status Compile(std::string_view source, const std::vector<DbfField>& fields,
                          std::unique_ptr<Expression>* out);

    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    ExprType type() const;
    const std::string& source() const { return source_; }

    // Evaluates on one record. Never fails; allocates only while its text
    // buffers grow to the largest result seen.
    void Eval(const RecordView& rec, ExprValue* out) const;
    // REQUIRES: type() == ExprType::kLogical.
    bool Matches(const RecordView& rec) const;

private:
    Expression() = default;
    std::string source_;
    std::unique_ptr<ExprNode> root_;
};

// Compares two texts as if the shorter were padded with blanks.
int CompareTextPadded(std::string_view a, std::string_view b);

}  // namespace zv
