// Value: a field's content without a fixed type, for the untyped field
// accessors of the table component and, later, query results. Text is UTF-8.
#pragma once

#include <string>
#include <utility>

#include "data/util/date.h"

namespace zv {

class Value {
public:
    enum class Kind { kNull, kText, kNumber, kDate, kLogical };

    Value() = default;
    static Value Text(std::string s) { Value v; v.kind_ = Kind::kText; v.text_ = std::move(s); return v; }
    static Value Number(double d) { Value v; v.kind_ = Kind::kNumber; v.number_ = d; return v; }
    static Value FromDate(Date d) { Value v; v.kind_ = Kind::kDate; v.date_ = d; return v; }
    static Value Logical(bool b) { Value v; v.kind_ = Kind::kLogical; v.logical_ = b; return v; }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::kNull; }
    const std::string& text() const { return text_; }
    double number() const { return number_; }
    Date date() const { return date_; }
    bool logical() const { return logical_; }

private:
    Kind kind_ = Kind::kNull;
    std::string text_;
    double number_ = 0;
    Date date_;
    bool logical_ = false;
};

}  // namespace zv
