#include "printing/report/report_preview.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "printing/report/report_paint.h"

namespace zv::report {

namespace {

// One page at the preview's zoom, painted when shown: nothing is kept in
// memory but the laid-out items.
class PageView : public QWidget {
public:
    PageView(const DocumentPage* page, QWidget* parent) : QWidget(parent), page_(page) {
        setObjectName(QStringLiteral("pagina"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetZoom(double zoom) {
        zoom_ = zoom;
        // The widget's own resolution, so that the page shows at its real
        // size at 100% whatever the screen.
        const double dpi = logicalDpiX();
        setFixedSize(qRound(page_->width_mm / 25.4 * dpi * zoom_),
                     qRound(page_->height_mm / 25.4 * logicalDpiY() * zoom_));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.scale(zoom_, zoom_);
        PaintPage(&painter, *page_);
    }

private:
    const DocumentPage* page_;
    double zoom_ = 1.0;
};

}  // namespace

ReportPreview::ReportPreview(Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)) {
    setWindowTitle(tr("Visualização do relatório"));
    resize(900, 1000);

    auto* tools = new QHBoxLayout;
    auto* zoom_in = new QPushButton(tr("Ampliar (+)"), this);
    auto* zoom_out = new QPushButton(tr("Reduzir (-)"), this);
    auto* print_button = new QPushButton(tr("&Imprimir..."), this);
    auto* pdf_button = new QPushButton(tr("Exportar &PDF..."), this);
    auto* close_button = new QPushButton(tr("&Fechar"), this);
    zoom_label_ = new QLabel(this);
    zoom_in->setShortcut(QKeySequence::ZoomIn);
    zoom_out->setShortcut(QKeySequence::ZoomOut);
    tools->addWidget(zoom_out);
    tools->addWidget(zoom_label_);
    tools->addWidget(zoom_in);
    tools->addStretch();
    tools->addWidget(new QLabel(tr("%n página(s)", nullptr, static_cast<int>(doc_.pages.size())),
                                this));
    tools->addStretch();
    tools->addWidget(print_button);
    tools->addWidget(pdf_button);
    tools->addWidget(close_button);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    pages_widget_ = new QWidget;
    pages_layout_ = new QVBoxLayout(pages_widget_);
    pages_layout_->setSpacing(12);
    scroll_->setWidget(pages_widget_);
    scroll_->setWidgetResizable(true);

    auto* main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addWidget(scroll_, 1);

    connect(zoom_in, &QPushButton::clicked, this, &ReportPreview::ZoomIn);
    connect(zoom_out, &QPushButton::clicked, this, &ReportPreview::ZoomOut);
    connect(print_button, &QPushButton::clicked, this, &ReportPreview::PrintWithDialog);
    connect(pdf_button, &QPushButton::clicked, this, &ReportPreview::ExportPdfWithDialog);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    ApplyZoom();
}

void ReportPreview::SetZoom(double zoom) {
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    ApplyZoom();
}

void ReportPreview::ZoomIn() { SetZoom(zoom_ * 1.25); }
void ReportPreview::ZoomOut() { SetZoom(zoom_ / 1.25); }

void ReportPreview::ApplyZoom() {
    if (pages_layout_->count() == 0) {
        for (const DocumentPage& page : doc_.pages) {
            pages_layout_->addWidget(new PageView(&page, pages_widget_), 0, Qt::AlignHCenter);
        }
    }
    for (int i = 0; i < pages_layout_->count(); ++i) {
        static_cast<PageView*>(pages_layout_->itemAt(i)->widget())->SetZoom(zoom_);
    }
    zoom_label_->setText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
}

void ReportPreview::PrintWithDialog() {
    if (print_action_) {
        print_action_(this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, static_cast<int>(doc_.pages.size()));
    if (dialog.exec() != QDialog::Accepted) return;
    const Status s = PrintDocument(doc_, &printer);
    if (!s.ok()) QMessageBox::critical(this, windowTitle(), QString::fromStdString(s.message()));
}

void ReportPreview::ExportPdfWithDialog() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Exportar para PDF"), QString(),
                                                      tr("Arquivos PDF (*.pdf)"));
    if (path.isEmpty()) return;
    const Status s = ExportPdf(doc_, path);
    if (!s.ok()) QMessageBox::critical(this, windowTitle(), QString::fromStdString(s.message()));
}

}  // namespace zv::report
