// BoundExpr: an expression whose names are resolved to table slots and
// fields and whose types are checked, ready to evaluate on a row.
//
// A row is one record per table slot (null for a LEFT JOIN miss). Records
// are raw DBF bytes, so a filter reads the field bytes where they lie.
// Eval never fails on data (a number field of asterisks reads 0, an
// impossible date the empty date, a text that is no number casts to NULL);
// it throws SqlError only when a memo cannot be read.
//
// Values: text keeps the blanks of CHAR fields ('  100' + ' - ' keeps the
// five-character code); comparisons ignore trailing blanks; NULL propagates
// through + - and functions and makes comparisons NULL (never true).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/sql/datum.h"
#include "data/sql/parser/ast.h"

namespace zv::sql {

struct EvalRow {
    const char* const* recs = nullptr;  // one per table slot
};

class BoundExpr {
public:
    enum class Kind {
        kColumn, kConstant, kCast, kCompare, kBetween, kIn, kIsNull,
        kAnd, kOr, kNot, kArith, kNegate, kConcat, kFunction, kIif,
    };
    virtual ~BoundExpr() = default;
    virtual void Eval(const EvalRow& row, Datum* out) = 0;

    Kind kind;
    SqlType type = SqlType::kNull;
    uint32_t width = 0;   // texts: the width the value is declared with
    int decimals = -1;    // numbers: decimals when known, else -1
    uint64_t tables = 0;  // bit i set: reads table slot i
    size_t position = 0;  // in the statement text
    std::string op;       // kCompare, kArith: the operator; kFunction: name
    bool negated = false;  // kBetween, kIn, kIsNull
    CastType cast_type = CastType::kFloat;
    std::vector<std::unique_ptr<BoundExpr>> args;

    bool IsConstant() const { return tables == 0; }

protected:
    explicit BoundExpr(Kind k) : kind(k) {}
};

// A field of the record in `slot`.
class ColumnExpr : public BoundExpr {
public:
    ColumnExpr(int slot, const DbfField& field, DbfFile* dbf);
    void Eval(const EvalRow& row, Datum* out) override;
    int slot;
    DbfField field;
private:
    DbfFile* dbf_;      // for memo fields
    std::string memo_;
};

// A literal or a folded constant; owns its text.
class ConstantExpr : public BoundExpr {
public:
    explicit ConstantExpr(const Datum& value);
    void Eval(const EvalRow&, Datum* out) override { *out = value_; }
    const Datum& value() const { return value_; }
private:
    std::string text_;
    Datum value_;
};

// Builders for the other kinds (the binder checks the types first).
std::unique_ptr<BoundExpr> MakeCast(std::unique_ptr<BoundExpr> arg, CastType type);
std::unique_ptr<BoundExpr> MakeCompare(std::string op, std::unique_ptr<BoundExpr> a,
                                       std::unique_ptr<BoundExpr> b);
std::unique_ptr<BoundExpr> MakeBetween(std::unique_ptr<BoundExpr> x, std::unique_ptr<BoundExpr> lo,
                                       std::unique_ptr<BoundExpr> hi, bool negated);
std::unique_ptr<BoundExpr> MakeIn(std::vector<std::unique_ptr<BoundExpr>> args, bool negated);
std::unique_ptr<BoundExpr> MakeIsNull(std::unique_ptr<BoundExpr> x, bool negated);
std::unique_ptr<BoundExpr> MakeLogic(BoundExpr::Kind kind, std::unique_ptr<BoundExpr> a,
                                     std::unique_ptr<BoundExpr> b);  // kAnd, kOr
std::unique_ptr<BoundExpr> MakeNot(std::unique_ptr<BoundExpr> a);
// + - * / on numbers, date + n, date - n, date - date.
std::unique_ptr<BoundExpr> MakeArith(std::string op, SqlType result, std::unique_ptr<BoundExpr> a,
                                     std::unique_ptr<BoundExpr> b);
std::unique_ptr<BoundExpr> MakeNegate(std::unique_ptr<BoundExpr> a);
std::unique_ptr<BoundExpr> MakeConcat(std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b);
// TRIM RTRIM LTRIM UPPER LOWER SUBSTRING LEFT (text functions).
std::unique_ptr<BoundExpr> MakeTextFunction(std::string name,
                                            std::vector<std::unique_ptr<BoundExpr>> args);
std::unique_ptr<BoundExpr> MakeIif(std::unique_ptr<BoundExpr> cond, std::unique_ptr<BoundExpr> a,
                                   std::unique_ptr<BoundExpr> b);

// The column a tag keyed on that column can stand for: the column itself,
// or a cast of a numeric column to SQL_FLOAT (or to SQL_INTEGER when the
// column has no decimals), which is the column's own value. Null otherwise.
const ColumnExpr* KeyColumn(const BoundExpr* e);

// The shortest decimal text of a number ("25", "2.5", "-0.1").
std::string ShortestNumber(double v);

// Evaluates a constant expression. REQUIRES: e->IsConstant().
Datum EvalConstant(BoundExpr* e);

}  // namespace zv::sql
