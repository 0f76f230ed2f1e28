// ReportEngine: lays a report out into pages. Reads all the rows of the data
// source, then places the bands of each enabled page definition in turn:
//
//  1. Each page starts with the page header and ends with the page footer at
//     the bottom of the space inside the margins; the overlay is laid last.
//  2. A group whose key differs from the previous row's opens (with all the
//     groups inside it): with start_new_page it begins a new page unless the
//     page holds nothing yet. The headers of the groups opening at a row are
//     kept on one page with that row (and with the footers kept with it,
//     see 3).
//  3. A row whose band does not fit goes to a new page; there the headers of
//     the open groups with repeat_header are printed again (outermost first).
//     When the row is the last of groups whose footers are kept with the
//     data, the row moves together with those footers, so a footer never
//     starts a page by itself.
//  4. After the last row of a group its footer is printed (innermost first);
//     after the last row of all, the summary.
//  5. A band taller than a whole page is printed once, overflowing its page;
//     nothing is ever retried, so every layout ends.
//
// With no rows, a page definition still gives one page (headers, summary,
// footer).
#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include "data/util/status.h"
#include "printing/report/report_data.h"
#include "printing/report/report_document.h"
#include "printing/report/report_layout.h"

namespace zv::report {

// Report values by name; names are compared without regard to case.
class ReportValues {
public:
    void Set(const QString& name, ReportValue value) { values_[name.toUpper()] = std::move(value); }
    void SetText(const QString& name, const QString& text) { Set(name, ReportValue::Text(text)); }
    bool Has(const QString& name) const { return values_.contains(name.toUpper()); }
    ReportValue Get(const QString& name) const { return values_.value(name.toUpper()); }

private:
    QHash<QString, ReportValue> values_;
};

struct EngineState;

// What a box's `compute` callback (and the template) can see.
class BoxContext {
public:
    // The field of the current row; null when there is no row or no such
    // column.
    ReportValue Field(const QString& name) const;
    // A report value; null when not set.
    ReportValue Value(const QString& name) const;
    // Sum of a numeric column and count of rows over the band's scope: the
    // group's rows in a group header or footer, all rows so far elsewhere.
    double Sum(const QString& field) const;
    int Count() const;
    int PageNumber() const;
    int Line() const;  // row number within the innermost group, from 1
    // The field on the row that was current when the page began.
    ReportValue FirstOnPage(const QString& name) const;
    QDate Today() const;

private:
    friend struct EngineState;
    friend class Paginator;
    const EngineState* state_ = nullptr;
    int scope_ = 0;  // aggregate level
};

class ReportEngine {
public:
    // Lays out `layout` over the rows of `data` (read from First() to Eof()),
    // with `values` for [#VALUE:…] and `today` for [#TODAY].
    //
    // Fails, leaving *out untouched, with InvalidArgument when a template is
    // malformed or names a column or report value that does not exist, or a
    // page is smaller than its margins; with the data source's Status when
    // reading fails.
    // REQUIRES: a QGuiApplication exists.
    static Status Build(const ReportLayout& layout, ReportDataSource* data,
                        const ReportValues& values, const QDate& today, Document* out);
};

}  // namespace zv::report
