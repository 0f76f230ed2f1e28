#include "printing/report/report_data.h"

namespace zv::report {

void MemoryDataSource::AddRow(std::vector<ReportValue> values) {
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

Status MemoryDataSource::First() {
    current_ = 0;
    return Status::OK();
}

Status MemoryDataSource::Next() {
    if (current_ < rows_.size()) ++current_;
    return Status::OK();
}

ReportValue MemoryDataSource::Value(int index) const {
    if (current_ >= rows_.size() || index < 0 || index >= static_cast<int>(columns_.size())) {
        return ReportValue();
    }
    return rows_[current_][index];
}

}  // namespace zv::report
