// The result of laying out a report: pages of positioned items, everything
// in millimetres from the paper's top-left corner. Painting (report_paint.h)
// draws these items exactly; no measuring or data access happens there.
#pragma once

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <vector>

#include "printing/report/report_layout.h"

namespace zv::report {

struct PageItem {
    enum class Kind {
        kFill,         // rect filled with `color`
        kFrame,        // the sides of `frame` along rect
        kRoundedRect,  // outline, `frame.width_mm`, `frame.color`, `radius_mm`
        kLine,         // from rect.topLeft() to rect.bottomRight(), `frame` pen
        kText,         // `lines`, already broken, inside rect
    };
    Kind kind = Kind::kText;
    QRectF rect;  // mm; for kLine the two end points

    QColor color;  // kFill: the fill; kText: the text
    Frame frame;   // kFrame, kRoundedRect, kLine
    double radius_mm = 0;

    // kText. The lines are laid from the top of the box (or centred, or at
    // the bottom), each line_height_mm apart; when the box is rotated, the
    // lines run in the rotated box whose width is rect's height for ±90°.
    QStringList lines;
    FontSpec font;
    HAlign halign = HAlign::kLeft;
    VAlign valign = VAlign::kTop;
    double rotation_deg = 0;
    double line_height_mm = 0;
    double padding_mm = 0;
};

struct DocumentPage {
    double width_mm = 210, height_mm = 297;
    std::vector<PageItem> items;  // in painting order
};

struct Document {
    std::vector<DocumentPage> pages;

    // All the text of `page`, line by line, in item order (for tests and
    // searching).
    QStringList PageText(int page) const;
};

}  // namespace zv::report
