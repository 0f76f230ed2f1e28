#include "printing/report/report_engine.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "printing/report/report_template.h"
#include "printing/report/report_text.h"

namespace zv::report {

namespace {

constexpr double kEpsilonMm = 1e-6;
// Stands for the page count until the last page is known.
const QString kPagesMark = QString(QChar(0xE000)) + QStringLiteral("PAGES") + QChar(0xE000);

}  // namespace

// Everything a band sees while the report is laid out.
struct EngineState {
    const ReportValues* values = nullptr;
    QDate today;
    QHash<QString, int> columns;  // upper-case name -> index
    std::vector<std::vector<ReportValue>> rows;
    int row = -1;  // current row, -1 before the first
    int page_row = -1;  // row current when the page began
    int page_number = 0;
    int line = 0;
    // Aggregates per level: groups 0..n-1, then n for the whole report.
    std::vector<std::vector<double>> sums;
    std::vector<int> counts;
    QHash<QString, std::vector<TemplatePiece>> parsed;

    int Column(const QString& name) const { return columns.value(name.toUpper(), -1); }

    Status Check(const QString& text) {
        if (parsed.contains(text)) return Status::OK();
        std::vector<TemplatePiece> pieces;
        ZV_RETURN_IF_ERROR(ParseTemplate(text, &pieces));
        for (const TemplatePiece& p : pieces) {
            using K = TemplatePiece::Kind;
            if ((p.kind == K::kField || p.kind == K::kSum || p.kind == K::kFirst) &&
                Column(p.text) < 0) {
                return Status::InvalidArgument(
                    QStringLiteral("Campo desconhecido no relatório: %1").arg(p.text).toStdString());
            }
            if (p.kind == K::kValue && !values->Has(p.text)) {
                return Status::InvalidArgument(
                    QStringLiteral("Valor não informado ao relatório: %1").arg(p.text).toStdString());
            }
        }
        parsed.insert(text, std::move(pieces));
        return Status::OK();
    }

    BoxContext Context(int scope) const {
        BoxContext ctx;
        ctx.state_ = this;
        ctx.scope_ = scope;
        return ctx;
    }

    // REQUIRES: Check(text) succeeded.
    QString Expand(const QString& text, const BoxContext& ctx, Format box_format) const {
        QString out;
        for (const TemplatePiece& p : parsed.value(text)) {
            const Format f = p.format.value_or(box_format);
            switch (p.kind) {
                case TemplatePiece::Kind::kLiteral: out += p.text; break;
                case TemplatePiece::Kind::kField: out += ctx.Field(p.text).ToString(f); break;
                case TemplatePiece::Kind::kValue: out += ctx.Value(p.text).ToString(f); break;
                case TemplatePiece::Kind::kSum:
                    out += ReportValue::Number(ctx.Sum(p.text)).ToString(f);
                    break;
                case TemplatePiece::Kind::kCount: out += QString::number(ctx.Count()); break;
                case TemplatePiece::Kind::kPage: out += QString::number(page_number); break;
                case TemplatePiece::Kind::kPages: out += kPagesMark; break;
                case TemplatePiece::Kind::kToday: out += FormatDateBr(today); break;
                case TemplatePiece::Kind::kLine: out += QString::number(line); break;
                case TemplatePiece::Kind::kFirst: out += ctx.FirstOnPage(p.text).ToString(f); break;
            }
        }
        return out;
    }
};

ReportValue BoxContext::Field(const QString& name) const {
    if (!state_ || state_->row < 0 || state_->row >= static_cast<int>(state_->rows.size())) {
        return ReportValue();
    }
    const int c = state_->Column(name);
    return c < 0 ? ReportValue() : state_->rows[state_->row][c];
}

ReportValue BoxContext::FirstOnPage(const QString& name) const {
    if (!state_ || state_->page_row < 0 || state_->page_row >= static_cast<int>(state_->rows.size())) {
        return ReportValue();
    }
    const int c = state_->Column(name);
    return c < 0 ? ReportValue() : state_->rows[state_->page_row][c];
}

ReportValue BoxContext::Value(const QString& name) const {
    return state_ ? state_->values->Get(name) : ReportValue();
}

double BoxContext::Sum(const QString& field) const {
    if (!state_) return 0;
    const int c = state_->Column(field);
    return c < 0 ? 0 : state_->sums[scope_][c];
}

int BoxContext::Count() const { return state_ ? state_->counts[scope_] : 0; }
int BoxContext::PageNumber() const { return state_ ? state_->page_number : 0; }
int BoxContext::Line() const { return state_ ? state_->line : 0; }
QDate BoxContext::Today() const { return state_ ? state_->today : QDate(); }

namespace {

// A band laid out for one printing: its height and items relative to its
// top-left corner.
struct LaidBand {
    double height = 0;
    std::vector<PageItem> items;
};

bool QuarterTurn(double rotation_deg) {
    const double r = std::fmod(std::fabs(rotation_deg), 180.0);
    return std::fabs(r - 90.0) < 0.01;
}

LaidBand LayBand(const Band& band, const EngineState& state, int scope, bool odd_row) {
    const BoxContext ctx = state.Context(scope);
    struct Text {
        QStringList lines;
        double line_h = 0;
    };
    std::vector<Text> texts(band.boxes.size());

    LaidBand laid;
    laid.height = band.height_mm;
    for (size_t i = 0; i < band.boxes.size(); ++i) {
        const Box& box = band.boxes[i];
        if (box.kind != Box::Kind::kText) continue;
        const QString text = box.compute ? box.compute(ctx) : state.Expand(box.text, ctx, box.format);
        if (text.isEmpty()) continue;
        const bool turned = QuarterTurn(box.rotation_deg);
        const double along = (turned ? box.h : box.w) - 2 * box.padding_mm;
        const double across = turned ? box.w : box.h;
        Text& t = texts[i];
        t.line_h = LineHeightMm(box.font);
        t.lines = BreakLines(text, box.font, along, box.word_wrap, 2 * box.padding_mm);
        if (!box.fill_to_end.isNull() && !t.lines.isEmpty()) {
            const double step = TextWidthMm(QString(box.fill_to_end), box.font);
            const double room = along - TextWidthMm(t.lines.last(), box.font);
            if (step > 0 && room > 0) {
                t.lines.last() += QString(static_cast<int>(std::floor(room / step)), box.fill_to_end);
            }
        }
        if (box.can_grow && !turned) {
            laid.height = std::max(laid.height, box.y + t.lines.size() * t.line_h);
        } else {
            // Lines that do not fit the box are dropped (the first always stays).
            const int fit = std::max(1, static_cast<int>(std::floor(across / t.line_h + 0.05)));
            while (t.lines.size() > fit) t.lines.removeLast();
        }
    }

    for (size_t i = 0; i < band.boxes.size(); ++i) {
        const Box& box = band.boxes[i];
        const Text& t = texts[i];
        double h = box.h;
        if (box.stretch) h = std::max(0.0, laid.height - box.y);
        if (box.can_grow && !t.lines.isEmpty() && !QuarterTurn(box.rotation_deg)) {
            h = std::max(h, t.lines.size() * t.line_h);
        }
        const QRectF rect(box.x, box.y, box.w, h);
        PageItem item;
        switch (box.kind) {
            case Box::Kind::kLine:
                item.kind = PageItem::Kind::kLine;
                item.rect = QRectF(box.x, box.y, box.w, box.stretch ? h : box.h);
                item.frame = box.frame;
                laid.items.push_back(item);
                break;
            case Box::Kind::kRoundedRect:
                item.kind = PageItem::Kind::kRoundedRect;
                item.rect = rect;
                item.frame = box.frame;
                item.radius_mm = box.corner_radius_mm;
                laid.items.push_back(item);
                break;
            case Box::Kind::kText: {
                const QColor fill = odd_row && band.odd_row_fill.isValid() ? band.odd_row_fill
                                                                           : box.fill;
                if (fill.isValid()) {
                    PageItem f;
                    f.kind = PageItem::Kind::kFill;
                    f.rect = rect;
                    f.color = fill;
                    laid.items.push_back(f);
                }
                if (!t.lines.isEmpty()) {
                    item.kind = PageItem::Kind::kText;
                    item.rect = rect;
                    item.lines = t.lines;
                    item.font = box.font;
                    item.halign = box.halign;
                    item.valign = box.valign;
                    item.rotation_deg = box.rotation_deg;
                    item.line_height_mm = t.line_h;
                    item.padding_mm = box.padding_mm;
                    item.color = box.text_color;
                    laid.items.push_back(item);
                }
                if (box.frame.Any()) {
                    PageItem fr;
                    fr.kind = PageItem::Kind::kFrame;
                    fr.rect = rect;
                    fr.frame = box.frame;
                    laid.items.push_back(fr);
                }
                break;
            }
        }
    }
    return laid;
}

}  // namespace

// Places the bands of one page definition onto pages of the document.
class Paginator {
public:
    Paginator(const PageDef& def, EngineState* state, Document* doc)
        : def_(def), state_(*state), doc_(*doc) {
        content_h_ = def.height_mm - def.margin_top_mm - def.margin_bottom_mm;
        footer_h_ = def.page_footer ? def.page_footer->height_mm : 0;
        limit_ = content_h_ - footer_h_;
    }

    void Run() {
        const int groups = static_cast<int>(def_.groups.size());
        const int rows = static_cast<int>(state_.rows.size());
        state_.sums.assign(groups + 1, std::vector<double>(state_.columns.size(), 0.0));
        state_.counts.assign(groups + 1, 0);
        state_.row = rows > 0 ? 0 : -1;
        state_.line = 0;

        // Group keys of every row, evaluated on that row.
        std::vector<std::vector<QString>> keys(rows, std::vector<QString>(groups));
        for (int r = 0; r < rows; ++r) {
            state_.row = r;
            for (int g = 0; g < groups; ++g) {
                keys[r][g] = state_.Expand(def_.groups[g].key, state_.Context(groups), Format::kNone);
            }
        }
        state_.row = rows > 0 ? 0 : -1;

        StartPage();
        for (int r = 0; r < rows; ++r) {
            state_.row = r;
            int first_new = groups;
            if (r == 0) first_new = 0;
            else
                for (int g = 0; g < groups; ++g)
                    if (keys[r][g] != keys[r - 1][g]) {
                        first_new = g;
                        break;
                    }
            int first_closing = groups;
            if (r == rows - 1) first_closing = 0;
            else
                for (int g = 0; g < groups; ++g)
                    if (keys[r][g] != keys[r + 1][g]) {
                        first_closing = g;
                        break;
                    }

            // Open groups first_new.. (aggregates restart with them).
            for (int g = first_new; g < groups; ++g) {
                std::fill(state_.sums[g].begin(), state_.sums[g].end(), 0.0);
                state_.counts[g] = 0;
            }
            if (first_new < groups) state_.line = 0;

            // What must stay together: the opening headers, the row, and the
            // footers that follow the row when they are kept with it.
            const double row_h = LayData(false).height;
            double tail = 0;
            for (int g = groups - 1; g >= first_closing; --g) {
                const Group& group = def_.groups[g];
                if (!group.keep_footer_with_data) break;
                if (group.footer) tail += LayBand(*group.footer, state_, g, false).height;
            }
            std::vector<double> headers_from(groups + 1, 0.0);
            for (int g = groups - 1; g >= first_new; --g) {
                const Group& group = def_.groups[g];
                headers_from[g] = headers_from[g + 1] +
                                  (group.header ? LayBand(*group.header, state_, g, false).height : 0);
            }

            for (int g = first_new; g < groups; ++g) {
                const Group& group = def_.groups[g];
                if (group.start_new_page && has_body_) NewPage(g);
                if (!group.header) continue;
                if (!Fits(headers_from[g] + row_h + tail) && has_body_ &&
                    headers_from[g] + row_h + tail <= FreshSpace(g) + kEpsilonMm) {
                    NewPage(g);
                }
                Place(LayBand(*group.header, state_, g, false), true);
            }

            // The row, with the aggregates counting it.
            for (int level = 0; level <= groups; ++level) {
                for (int c = 0; c < static_cast<int>(state_.columns.size()); ++c) {
                    const ReportValue& v = state_.rows[r][c];
                    if (v.type() == ReportValue::Type::kNumber && std::isfinite(v.number())) {
                        state_.sums[level][c] += v.number();
                    }
                }
                ++state_.counts[level];
            }
            ++state_.line;
            // A row too tall for any page is not moved off a page that holds
            // only its headers: it would overflow the next one just the same.
            if (!Fits(row_h + tail) && has_body_ &&
                (rows_on_page_ > 0 || row_h + tail <= FreshSpace(groups) + kEpsilonMm)) {
                NewPage(groups);
            }
            Place(LayData(state_.line % 2 == 1), true);
            ++rows_on_page_;

            for (int g = groups - 1; g >= first_closing; --g) {
                const Group& group = def_.groups[g];
                if (!group.footer) continue;
                LaidBand footer = LayBand(*group.footer, state_, g, false);
                if (!Fits(footer.height) && has_body_) {
                    NewPage(g + 1);
                    footer = LayBand(*group.footer, state_, g, false);
                }
                Place(footer, true);
            }
        }
        if (def_.summary) {
            LaidBand summary = LayBand(*def_.summary, state_, groups, false);
            if (!Fits(summary.height) && has_body_) {
                NewPage(0);
                summary = LayBand(*def_.summary, state_, groups, false);
            }
            Place(summary, true);
        }
        EndPage();
    }

private:
    LaidBand LayData(bool odd) {
        return LayBand(def_.data, state_, static_cast<int>(def_.groups.size()), odd);
    }

    // Room on a new page below the page header and the headers of the groups
    // before `open_groups` that are repeated there.
    double FreshSpace(int open_groups) {
        double used = def_.page_header ? def_.page_header->height_mm : 0;
        for (int g = 0; g < open_groups; ++g) {
            const Group& group = def_.groups[g];
            if (group.repeat_header && group.header) used += group.header->height_mm;
        }
        return limit_ - used;
    }

    bool Fits(double h) const { return y_ + h <= limit_ + kEpsilonMm; }

    void StartPage() {
        DocumentPage page;
        page.width_mm = def_.width_mm;
        page.height_mm = def_.height_mm;
        doc_.pages.push_back(std::move(page));
        state_.page_number = static_cast<int>(doc_.pages.size());
        state_.page_row = state_.row;
        y_ = 0;
        has_body_ = false;
        rows_on_page_ = 0;
        if (def_.page_header) {
            Place(LayBand(*def_.page_header, state_, static_cast<int>(def_.groups.size()), false),
                  false);
        }
    }

    void EndPage() {
        const int scope = static_cast<int>(def_.groups.size());
        if (def_.page_footer) {
            y_ = limit_;
            Place(LayBand(*def_.page_footer, state_, scope, false), false);
        }
        if (def_.overlay) {
            y_ = 0;
            Place(LayBand(*def_.overlay, state_, scope, false), false);
        }
    }

    // Ends the page and starts another, repeating the headers of the open
    // groups before `open_groups` that ask for it.
    void NewPage(int open_groups) {
        EndPage();
        StartPage();
        for (int g = 0; g < open_groups; ++g) {
            const Group& group = def_.groups[g];
            if (group.repeat_header && group.header) {
                Place(LayBand(*group.header, state_, g, false), false);
            }
        }
    }

    void Place(const LaidBand& band, bool body) {
        DocumentPage& page = doc_.pages.back();
        const QPointF origin(def_.margin_left_mm, def_.margin_top_mm + y_);
        for (PageItem item : band.items) {
            item.rect.translate(origin);
            page.items.push_back(std::move(item));
        }
        y_ += band.height;
        if (body) has_body_ = true;
    }

    const PageDef& def_;
    EngineState& state_;
    Document& doc_;
    double content_h_ = 0, footer_h_ = 0, limit_ = 0;
    double y_ = 0;           // from the top margin
    bool has_body_ = false;  // anything but page header and repeated headers
    int rows_on_page_ = 0;
};

namespace {

Status CheckBand(const std::optional<Band>& band, EngineState* state) {
    if (!band) return Status::OK();
    for (const Box& box : band->boxes) {
        if (box.kind == Box::Kind::kText && !box.compute) ZV_RETURN_IF_ERROR(state->Check(box.text));
    }
    return Status::OK();
}

}  // namespace

Status ReportEngine::Build(const ReportLayout& layout, ReportDataSource* data,
                           const ReportValues& values, const QDate& today, Document* out) {
    EngineState state;
    state.values = &values;
    state.today = today;
    const QStringList columns = data->Columns();
    for (int i = 0; i < columns.size(); ++i) state.columns.insert(columns[i].toUpper(), i);

    ZV_RETURN_IF_ERROR(data->First());
    while (!data->Eof()) {
        std::vector<ReportValue> row(columns.size());
        for (int i = 0; i < columns.size(); ++i) row[i] = data->Value(i);
        state.rows.push_back(std::move(row));
        ZV_RETURN_IF_ERROR(data->Next());
    }

    for (const PageDef& def : layout.pages) {
        if (!def.enabled) continue;
        if (def.width_mm - def.margin_left_mm - def.margin_right_mm <= 0 ||
            def.height_mm - def.margin_top_mm - def.margin_bottom_mm <= 0) {
            return Status::InvalidArgument(
                QStringLiteral("Página do relatório menor que as margens: %1")
                    .arg(def.name)
                    .toStdString());
        }
        ZV_RETURN_IF_ERROR(CheckBand(def.page_header, &state));
        ZV_RETURN_IF_ERROR(CheckBand(def.page_footer, &state));
        ZV_RETURN_IF_ERROR(CheckBand(def.summary, &state));
        ZV_RETURN_IF_ERROR(CheckBand(def.overlay, &state));
        ZV_RETURN_IF_ERROR(CheckBand(def.data, &state));
        for (const Group& g : def.groups) {
            ZV_RETURN_IF_ERROR(state.Check(g.key));
            ZV_RETURN_IF_ERROR(CheckBand(g.header, &state));
            ZV_RETURN_IF_ERROR(CheckBand(g.footer, &state));
        }
    }

    Document doc;
    for (const PageDef& def : layout.pages) {
        if (!def.enabled) continue;
        Paginator(def, &state, &doc).Run();
    }

    const QString pages = QString::number(doc.pages.size());
    for (DocumentPage& page : doc.pages) {
        for (PageItem& item : page.items) {
            for (QString& line : item.lines) line.replace(kPagesMark, pages);
        }
    }
    *out = std::move(doc);
    return Status::OK();
}

QStringList Document::PageText(int page) const {
    QStringList text;
    if (page < 0 || page >= static_cast<int>(pages.size())) return text;
    for (const PageItem& item : pages[page].items) {
        if (item.kind == PageItem::Kind::kText) text << item.lines;
    }
    return text;
}

}  // namespace zv::report
