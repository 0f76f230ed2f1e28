// Parsing of box text templates (the syntax is described in report_layout.h).
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/util/status.h"
#include "printing/report/report_value.h"

namespace zv::report {

struct TemplatePiece {
    enum class Kind { kLiteral, kField, kValue, kSum, kCount, kPage, kPages, kToday, kLine, kFirst };
    Kind kind = Kind::kLiteral;
    QString text;  // the literal, or the field/value name
    std::optional<Format> format;
};

// Splits `text` into pieces. Fails with InvalidArgument naming the template
// for an unclosed "[", an empty name, an unknown "#" word or format letter.
Status ParseTemplate(const QString& text, std::vector<TemplatePiece>* pieces);

}  // namespace zv::report
