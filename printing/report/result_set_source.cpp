#include "printing/report/result_set_source.h"

#include <QDate>

namespace zv::report {

QStringList ResultSetSource::Columns() const {
    QStringList names;
    for (const sql::ResultColumn& c : result_->columns()) names << QString::fromStdString(c.name);
    return names;
}

Status ResultSetSource::First() {
    result_->First();
    return Status::OK();
}

Status ResultSetSource::Next() {
    result_->Next();
    return Status::OK();
}

ReportValue ResultSetSource::Value(int index) const {
    if (result_->Eof() || index < 0 || index >= static_cast<int>(result_->columns().size())) {
        return ReportValue();
    }
    const sql::Cell& cell = result_->CellAt(index);
    switch (cell.type) {
        case sql::SqlType::kNull: return ReportValue();
        case sql::SqlType::kNumber: return ReportValue::Number(cell.number);
        case sql::SqlType::kDate:
            // Julian day numbers, as QDate counts them; 0 is the empty date.
            return cell.date == 0 ? ReportValue() : ReportValue::Date(QDate::fromJulianDay(cell.date));
        case sql::SqlType::kText:
        case sql::SqlType::kBool:
            return ReportValue::Text(QString::fromStdString(result_->TextOf(index, cell)));
    }
    return ReportValue();
}

}  // namespace zv::report
