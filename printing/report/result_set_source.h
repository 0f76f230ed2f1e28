// ResultSetSource: the rows of an SQL statement's result as report rows.
//
// Texts come as the result gives them (UTF-8, trailing blanks removed),
// numbers as numbers, dates as dates (the empty date is null), logical values
// as the texts "T" and "F", nulls as nulls.
#pragma once

#include "data/sql/result/result_set.h"
#include "printing/report/report_data.h"

namespace zv::report {

class ResultSetSource : public ReportDataSource {
public:
    // `result` is not owned and must outlive this source; the report moves
    // its cursor.
    explicit ResultSetSource(sql::ResultSet* result) : result_(result) {}

    QStringList Columns() const override;
    Status First() override;
    Status Next() override;
    bool Eof() const override { return result_->Eof(); }
    ReportValue Value(int index) const override;

private:
    sql::ResultSet* result_;
};

}  // namespace zv::report
