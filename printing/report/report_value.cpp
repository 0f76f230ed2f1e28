#include "printing/report/report_value.h"

#include <cmath>
#include <cstdint>

namespace zv::report {

ReportValue ReportValue::Text(QString text) {
    ReportValue v;
    v.type_ = Type::kText;
    v.text_ = std::move(text);
    return v;
}

ReportValue ReportValue::Number(double number) {
    ReportValue v;
    v.type_ = Type::kNumber;
    v.number_ = number;
    return v;
}

ReportValue ReportValue::Date(QDate date) {
    ReportValue v;
    if (!date.isValid()) return v;
    v.type_ = Type::kDate;
    v.date_ = date;
    return v;
}

bool ReportValue::operator==(const ReportValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::kNull: return true;
        case Type::kText: return text_ == o.text_;
        case Type::kNumber: return number_ == o.number_;
        case Type::kDate: return date_ == o.date_;
    }
    return false;
}

namespace {

// Digits of |value| with two decimals, grouped: "1.234,50". Empty when the
// value cannot be printed.
QString GroupedTwoDecimals(double value, bool* negative) {
    *negative = false;
    if (!std::isfinite(value)) return QString();
    const double cents = std::round(std::fabs(value) * 100.0);
    if (cents >= 9.0e18) return QString();
    const auto c = static_cast<std::uint64_t>(cents);
    *negative = value < 0 && c != 0;
    QString whole = QString::number(c / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

QString PlainNumber(double value) {
    if (!std::isfinite(value)) return QString();
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

}  // namespace

QString FormatNumberBr(double value) {
    bool negative = false;
    QString s = GroupedTwoDecimals(value, &negative);
    return negative ? QLatin1Char('-') + s : s;
}

QString FormatMoneyBr(double value) {
    bool negative = false;
    QString s = GroupedTwoDecimals(value, &negative);
    if (s.isEmpty()) return s;
    return (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + s;
}

QString FormatDateBr(const QDate& date) {
    if (!date.isValid()) return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString ReportValue::ToString(Format format) const {
    switch (type_) {
        case Type::kNull: return QString();
        case Type::kText: return text_;
        case Type::kDate: return FormatDateBr(date_);
        case Type::kNumber:
            switch (format) {
                case Format::kNumber: return FormatNumberBr(number_);
                case Format::kMoney: return FormatMoneyBr(number_);
                default: return PlainNumber(number_);
            }
    }
    return QString();
}

}  // namespace zv::report
