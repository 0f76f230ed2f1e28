// ResultSet: the rows of one statement, held in memory in the statement's
// order, with a current-row cursor and typed column access.
//
// Inside, texts are the Windows-1252 bytes with the padding of CHAR fields
// kept; at this interface texts are UTF-8 and AsText removes trailing
// blanks. A column the caller declared before the statement ran (see
// ColumnDeclaration) has the declared type and width: a declared text of
// width 250 cuts a longer value; a number declared as text reads as its
// digits. A declared column that the statement does not select is a
// calculated column: empty on every row until the caller sets it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/sql/datum.h"
#include "data/util/date.h"
#include "data/util/status.h"
#include "data/util/value.h"

namespace zv::sql {

// A caller's declaration of a result column (by name or alias, any case).
struct ColumnDeclaration {
    std::string name;
    SqlType type = SqlType::kText;  // kText, kNumber or kDate
    uint32_t width = 0;             // texts: cut to this many characters (0: the expression's)
    int decimals = -1;              // numbers: decimals AsText shows (-1: the expression's, else
                                    // the shortest form)
};

struct ResultColumn {
    std::string name;  // as the statement names it (alias or column)
    SqlType type = SqlType::kText;
    uint32_t width = 0;
    int decimals = -1;
    bool declared = false;
    bool calculated = false;  // declared, not selected: set by the caller per row
};

struct Cell {
    SqlType type = SqlType::kNull;
    double number = 0;
    int32_t date = 0;
    bool boolean = false;
    std::string text;  // Windows-1252, padding kept
};

class ResultSet {
public:
    ResultSet(std::vector<ResultColumn> columns, std::vector<std::vector<Cell>> rows);

    const std::vector<ResultColumn>& columns() const { return columns_; }
    // Index of the column named `name` (any case; the first of equal
    // names), or -1.
    int ColumnIndex(std::string_view name) const;

    size_t RowCount() const { return rows_.size(); }
    void First() { current_ = 0; }
    void Next() {
        if (current_ < rows_.size()) ++current_;
    }
    bool Eof() const { return current_ >= rows_.size(); }
    // Current row number from 0; RowCount() when at the end.
    size_t position() const { return current_; }
    void Seek(size_t row) { current_ = row < rows_.size() ? row : rows_.size(); }

    // Column values of the current row. NotFound naming the column when no
    // column has that name; InvalidArgument when there is no current row
    // or the value cannot be read as asked (a text that is no number).
    Status AsText(std::string_view column, std::string* out) const;
    Status AsFloat(std::string_view column, double* out) const;
    Status AsDate(std::string_view column, Date* out) const;
    Status AsValue(std::string_view column, Value* out) const;
    bool IsNull(std::string_view column) const;

    // Sets a column of the current row (typically a calculated column, as
    // the instalment text "faturas"), converted to the column's declared
    // type and cut to its width. NotFound for an unknown column;
    // InvalidArgument at the end or for a character Windows-1252 lacks.
    Status SetValue(std::string_view column, const Value& value);

    // By index, for callers that looked the column up once.
    const Cell& CellAt(size_t column) const { return rows_[current_][column]; }
    // The UTF-8 text form of a cell as AsText gives it.
    std::string TextOf(size_t column, const Cell& cell) const;

private:
    Status Find(std::string_view column, size_t* index) const;

    std::vector<ResultColumn> columns_;
    std::vector<std::vector<Cell>> rows_;
    size_t current_ = 0;
};

// Converts `cell` to the declared type and width of `col` in place.
void ApplyDeclaration(const ResultColumn& col, Cell* cell);

}  // namespace zv::sql
