#include "printing/report/report_paint.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "printing/report/report_text.h"

namespace zv::report {

namespace {

// Millimetres to device pixels.
struct Scale {
    double x, y;
    QPointF P(const QPointF& mm) const { return QPointF(mm.x() * x, mm.y() * y); }
    QRectF R(const QRectF& mm) const {
        return QRectF(mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y);
    }
};

QPen PenFor(const Frame& frame, const Scale& s) {
    QPen pen(frame.color);
    pen.setWidthF(std::max(0.1, frame.width_mm * s.x));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void DrawSides(QPainter* p, const QRectF& r, const Frame& frame) {
    if (frame.top) p->drawLine(r.topLeft(), r.topRight());
    if (frame.bottom) p->drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left) p->drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right) p->drawLine(r.topRight(), r.bottomRight());
}

void DrawFrame(QPainter* p, const PageItem& item, const Scale& s) {
    p->setPen(PenFor(item.frame, s));
    const QRectF r = s.R(item.rect);
    DrawSides(p, r, item.frame);
    if (item.frame.double_line) {
        const double gap = 0.5;
        DrawSides(p, r.adjusted(gap * s.x, gap * s.y, -gap * s.x, -gap * s.y), item.frame);
    }
}

void DrawText(QPainter* p, const PageItem& item, const Scale& s) {
    QFont font = MakeFont(item.font);
    p->setFont(font);
    p->setPen(item.color.isValid() ? item.color : QColor(Qt::black));
    const QFontMetricsF fm(font, p->device());

    const QRectF box = s.R(item.rect);
    const bool turned = std::fabs(std::fmod(std::fabs(item.rotation_deg), 180.0) - 90.0) < 0.01;
    const double w = turned ? box.height() : box.width();
    const double h = turned ? box.width() : box.height();
    const double pad = item.padding_mm * s.x;
    const double line_h = item.line_height_mm * s.y;
    const double block = line_h * item.lines.size();

    p->save();
    p->translate(box.center());
    if (item.rotation_deg != 0) p->rotate(-item.rotation_deg);
    double top = -h / 2;
    if (item.valign == VAlign::kCenter) top += (h - block) / 2;
    else if (item.valign == VAlign::kBottom) top += h - block;
    for (int i = 0; i < item.lines.size(); ++i) {
        const QString& line = item.lines[i];
        const double width = fm.horizontalAdvance(line);
        // A line wider than the space inside the padding (kept whole because
        // it fits the box) takes from the padding what it needs to stay in
        // the box.
        const double side = std::clamp((w - width) / 2, 0.0, pad);
        double x = -w / 2 + side;
        if (item.halign == HAlign::kCenter) x = -width / 2;
        else if (item.halign == HAlign::kRight) x = w / 2 - side - width;
        p->drawText(QPointF(x, top + i * line_h + fm.ascent()), line);
    }
    p->restore();
}

}  // namespace

void PaintPage(QPainter* painter, const DocumentPage& page) {
    const Scale s{painter->device()->logicalDpiX() / 25.4, painter->device()->logicalDpiY() / 25.4};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Backgrounds first, so that no fill hides a neighbour's frame line.
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::kFill) painter->fillRect(s.R(item.rect), item.color);
    }
    for (const PageItem& item : page.items) {
        switch (item.kind) {
            case PageItem::Kind::kFill:
                break;
            case PageItem::Kind::kFrame:
                DrawFrame(painter, item, s);
                break;
            case PageItem::Kind::kRoundedRect:
                painter->setPen(PenFor(item.frame, s));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(s.R(item.rect), item.radius_mm * s.x,
                                         item.radius_mm * s.y);
                break;
            case PageItem::Kind::kLine:
                painter->setPen(PenFor(item.frame, s));
                painter->drawLine(s.P(item.rect.topLeft()), s.P(item.rect.bottomRight()));
                break;
            case PageItem::Kind::kText:
                DrawText(painter, item, s);
                break;
        }
    }
    painter->restore();
}

QImage RenderPageImage(const DocumentPage& page, double dpi) {
    const QSize size(std::max(1, qRound(page.width_mm / 25.4 * dpi)),
                     std::max(1, qRound(page.height_mm / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(&painter, page);
    return image;
}

namespace {

QPageLayout LayoutFor(const DocumentPage& page) {
    // A page wider than high is landscape, so that printers rotate it.
    const bool landscape = page.width_mm > page.height_mm;
    const QPageSize portrait(landscape ? QSizeF(page.height_mm, page.width_mm)
                                       : QSizeF(page.width_mm, page.height_mm),
                             QPageSize::Millimeter);
    return QPageLayout(portrait, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

Status ExportPdf(const Document& doc, const QString& path, const QString& title) {
    if (doc.pages.empty()) return Status::InvalidArgument("O relatório não tem páginas");
    const std::string failure =
        QStringLiteral("Não foi possível gravar o arquivo PDF %1").arg(path).toStdString();
    // QPdfWriter would report the failure only when painting starts; open the
    // file first so the reason is certain.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) return Status::IOError(failure);
    }
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("ZAVEROVOD"));
    if (!title.isEmpty()) writer.setTitle(title);
    writer.setResolution(1200);
    writer.setPageLayout(LayoutFor(doc.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) return Status::IOError(failure);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(LayoutFor(doc.pages[i]));
            writer.newPage();
        }
        PaintPage(&painter, doc.pages[i]);
    }
    if (!painter.end()) return Status::IOError(failure);
    return Status::OK();
}

Status PrintDocument(const Document& doc, QPrinter* printer) {
    if (doc.pages.empty()) return Status::InvalidArgument("O relatório não tem páginas");
    printer->setFullPage(true);
    printer->setPageLayout(LayoutFor(doc.pages.front()));
    QPainter painter;
    if (!painter.begin(printer)) {
        return Status::IOError("Não foi possível iniciar a impressão");
    }
    // Pages chosen in the print dialog, numbered from 1.
    int first = 1, last = static_cast<int>(doc.pages.size());
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, printer->fromPage());
        last = std::min(last, std::max(printer->toPage(), first));
    }
    for (int n = first; n <= last; ++n) {
        if (n > first && !printer->newPage()) {
            painter.end();
            return Status::IOError("A impressão foi interrompida");
        }
        PaintPage(&painter, doc.pages[n - 1]);
    }
    painter.end();
    return Status::OK();
}

}  // namespace zv::report
