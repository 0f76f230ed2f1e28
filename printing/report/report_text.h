// Fonts and line breaking shared by the engine (which measures) and the
// painter (which draws what was measured).
//
// Layouts name "Arial". Where no font of that family is installed (Debian),
// Liberation Sans, which has the same metrics, is used instead. Fonts are
// measured unhinted at 1200 dpi so that the measurement does not depend on a
// screen; the painter draws the engine's lines and never breaks them again.
//
// REQUIRES: a QGuiApplication exists (the font database needs it).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "printing/report/report_layout.h"

namespace zv::report {

// The family actually used for `family`.
QString ResolveFamily(const QString& family);

// The font for `spec`; its point size is spec.size_pt.
QFont MakeFont(const FontSpec& spec);

// Distance between the baselines of two lines, in mm.
double LineHeightMm(const FontSpec& spec);
// Width of `text` on one line, in mm.
double TextWidthMm(const QString& text, const FontSpec& spec);

// Breaks `text` into lines: at line breaks in the text always and, when
// `wrap`, between words so that lines are no wider than `width_mm`. A
// paragraph that fits `width_mm + slack_mm` (the box's padding included) on
// one line stays whole, and so does a single word up to that width; a word
// wider is cut between letters. Leading spaces of a paragraph are kept,
// spaces at a break are dropped.
QStringList BreakLines(const QString& text, const FontSpec& spec, double width_mm, bool wrap,
                       double slack_mm = 0);

}  // namespace zv::report
