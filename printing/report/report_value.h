// ReportValue: one value a report prints (a row's field or a report value),
// and the Brazilian formats it is printed with, whatever the host's locale:
//   N  1.234,50        two decimals, "." thousands, "," decimals
//   M  R$ 1.234,50     N with the currency symbol; negatives "-R$ 1,00"
//   D  31/12/2026      dates day/month/four-digit year
// Without a format, a number prints with up to six decimals and no grouping
// ("2,5", "3"), a date as D, a text as it is, a null as nothing.
#pragma once

#include <QDate>
#include <QString>

namespace zv::report {

enum class Format { kNone, kNumber /*N*/, kMoney /*M*/, kDate /*D*/ };

class ReportValue {
public:
    enum class Type { kNull, kText, kNumber, kDate };

    ReportValue() = default;
    static ReportValue Text(QString text);
    static ReportValue Number(double number);
    static ReportValue Date(QDate date);  // an invalid date is a null value

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::kNull; }
    const QString& text() const { return text_; }
    double number() const { return number_; }
    const QDate& date() const { return date_; }

    // The value as printed with `format`. A format that does not suit the
    // value's type (N on a text) is ignored.
    QString ToString(Format format = Format::kNone) const;

    bool operator==(const ReportValue& o) const;

private:
    Type type_ = Type::kNull;
    QString text_;
    double number_ = 0;
    QDate date_;
};

// "1.234,50"; half-cents round away from zero; NaN and infinities give "".
QString FormatNumberBr(double value);
// "R$ 1.234,50", "-R$ 1.234,50".
QString FormatMoneyBr(double value);
// "dd/MM/yyyy"; an invalid date gives "".
QString FormatDateBr(const QDate& date);

}  // namespace zv::report
