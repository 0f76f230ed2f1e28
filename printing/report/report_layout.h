// The layout of a report: plain data describing pages, bands and boxes in
// millimetres. Nothing here draws or reads data; ReportEngine turns a layout
// plus rows into pages of positioned items.
//
// A report holds one or more page definitions (PageDef); each enabled one
// runs over all the rows from the first, and their pages follow one another
// (page numbers count across all of them). A page definition holds:
//
//   page header      top of every page
//   groups[0..n)     outermost first; a header when the group's key changes,
//                    a footer after the group's last row
//   data             once per row; grows with wrapped text
//   summary          once, after the last row (grand totals)
//   page footer      bottom of every page
//   overlay          drawn over every page (e.g. a watermark), its boxes
//                    placed from the top-left margin corner, y may be < 0
//
// Box positions are in mm from the top-left corner of their band; the band's
// left edge is the page's left margin.
//
// Text of a box is a template. Pieces in brackets are replaced, the rest is
// printed as it stands:
//   [FIELD]          field of the current row (case-insensitive name)
//   [FIELD|N]        the same with a format: N 1.234,50, M R$ 1.234,50,
//                    D dd/MM/yyyy (without one, the box's format applies)
//   [#VALUE:NAME]    a report value handed to the engine (also with |N …)
//   [#SUM:FIELD]     sum of a numeric field: in a group footer over the
//                    group's rows, elsewhere over all rows printed so far
//                    (in the summary: the grand total)
//   [#COUNT]         rows counted the same way
//   [#PAGE]          the page number, from 1 across the whole report
//   [#PAGES]         the number of pages of the whole report
//   [#TODAY]         the printing date (dd/MM/yyyy)
//   [#LINE]          the row's number within its innermost group, from 1
//   [#FIRST:FIELD]   the field as it was on the first row of the page (the
//                    row current when the page began; also |N …)
//   [[               a literal "["
// When a box has `compute`, its result is the text instead (for texts the
// template cannot say, e.g. a formatted CNPJ); it receives the same context.
// A band may be laid out more than once before it is placed (to measure it,
// and again after a page break), so `compute` must not count its calls or
// change anything the report reads.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "printing/report/report_value.h"

namespace zv::report {

class BoxContext;  // defined in report_engine.h

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size_pt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

// Lines along chosen sides of a box. `double_line` draws each side twice,
// 0.5 mm apart (the inner one inside the box).
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width_mm = 0.2;
    bool double_line = false;
    QColor color = Qt::black;

    static Frame All(double width_mm = 0.2) { return Frame{true, true, true, true, width_mm}; }
    bool Any() const { return left || top || right || bottom; }
};

struct Box {
    enum class Kind {
        kText,         // text with optional frame and fill
        kRoundedRect,  // an outline with rounded corners (frame.width_mm, color)
        kLine,         // from (x, y) to (x + w, y + h)
    };
    Kind kind = Kind::kText;
    double x = 0, y = 0, w = 0, h = 0;  // mm

    QString text;  // template, see above
    std::function<QString(const BoxContext&)> compute;
    Format format = Format::kNone;  // for bracketed values without their own
    FontSpec font;
    HAlign halign = HAlign::kLeft;
    VAlign valign = VAlign::kTop;
    double rotation_deg = 0;  // counter-clockwise, about the box's centre
    bool word_wrap = true;
    // The box grows downwards to hold all its lines, and its band with it.
    bool can_grow = false;
    // The box's height follows its band's final height (frames, column rules).
    bool stretch = false;
    double padding_mm = 0.5;  // left and right, inside the box
    // When set, the last line is filled with this character up to the end of
    // the box ("Desconto......", an amount in words followed by "###").
    QChar fill_to_end;

    Frame frame;
    QColor fill;  // invalid: no background
    QColor text_color = Qt::black;
    double corner_radius_mm = 1.5;  // kRoundedRect
};

struct Band {
    double height_mm = 0;
    std::vector<Box> boxes;
    // Data band only: background behind each text box of odd rows (1st, 3rd,
    // …, counted within the innermost group).
    QColor odd_row_fill;
};

struct Group {
    QString key;  // template evaluated on each row, e.g. "[NO_REG]"
    std::optional<Band> header;
    std::optional<Band> footer;
    bool start_new_page = false;        // each group starts on a fresh page
    bool repeat_header = false;         // header again on continuation pages
    bool keep_footer_with_data = true;  // the footer never starts a page alone
};

struct PageDef {
    QString name;
    bool enabled = true;
    double width_mm = 210, height_mm = 297;  // A4 portrait
    double margin_left_mm = 10, margin_top_mm = 10, margin_right_mm = 10,
           margin_bottom_mm = 10;

    std::optional<Band> page_header;
    std::optional<Band> page_footer;
    std::vector<Group> groups;
    Band data;
    std::optional<Band> summary;
    std::optional<Band> overlay;
};

struct ReportLayout {
    std::vector<PageDef> pages;
};

}  // namespace zv::report
