// ReportDataSource: the rows a report prints, one at a time, with named
// columns. The SQL result sets are adapted to it; MemoryDataSource holds rows
// in memory (tests, small lists built by the windows).
//
// Column names are matched without regard to case ("no_reg" == "NO_REG").
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/util/status.h"
#include "printing/report/report_value.h"

namespace zv::report {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    // The column names, in order; fixed for the source's life.
    virtual QStringList Columns() const = 0;
    // Moves to the first row (Eof() when there are none).
    virtual Status First() = 0;
    // REQUIRES: !Eof(). Moves to the next row, or past the last one.
    virtual Status Next() = 0;
    virtual bool Eof() const = 0;
    // REQUIRES: !Eof(). The value of column `index` (0-based) of the current
    // row; a null value for an index out of range.
    virtual ReportValue Value(int index) const = 0;
};

class MemoryDataSource : public ReportDataSource {
public:
    explicit MemoryDataSource(QStringList columns) : columns_(std::move(columns)) {}

    // Appends a row; missing trailing values are null, extra ones ignored.
    void AddRow(std::vector<ReportValue> values);
    int RowCount() const { return static_cast<int>(rows_.size()); }

    QStringList Columns() const override { return columns_; }
    Status First() override;
    Status Next() override;
    bool Eof() const override { return current_ >= rows_.size(); }
    ReportValue Value(int index) const override;

private:
    QStringList columns_;
    std::vector<std::vector<ReportValue>> rows_;
    size_t current_ = 0;
};

}  // namespace zv::report
