// Small helpers shared by the report engine tests.
#pragma once

#include <QString>
#include <optional>

#include "printing/report/report_document.h"

namespace zv::report::testing {

// The first text item on `page` whose lines, joined by "\n", contain `needle`.
inline const PageItem* FindText(const DocumentPage& page, const QString& needle) {
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::kText && item.lines.join('\n').contains(needle)) return &item;
    }
    return nullptr;
}

inline int CountText(const DocumentPage& page, const QString& needle) {
    int n = 0;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::kText && item.lines.join('\n').contains(needle)) ++n;
    }
    return n;
}

// A text box at (x, y) of w × h mm showing `text`.
inline Box TextBox(double x, double y, double w, double h, const QString& text) {
    Box b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.text = text;
    return b;
}

inline Band MakeBand(double height, std::vector<Box> boxes) {
    Band band;
    band.height_mm = height;
    band.boxes = std::move(boxes);
    return band;
}

}  // namespace zv::report::testing
