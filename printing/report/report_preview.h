// ReportPreview: the window that shows a laid-out report before it is
// printed: pages one under the other, zoom in and out, print through the
// system's print dialog, export to PDF through a file dialog. All drawing
// goes through report_paint.h, so what is seen is what is printed.
#pragma once

#include <QDialog>
#include <functional>

#include "printing/report/report_document.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zv::report {

class ReportPreview : public QDialog {
    Q_OBJECT

public:
    explicit ReportPreview(Document doc, QWidget* parent = nullptr);

    const Document& document() const { return doc_; }
    double zoom() const { return zoom_; }
    // 1.0 shows the paper at its real size (by the screen's logical
    // resolution); kept within 0.25 .. 4. Pages are painted when shown, so
    // long reports cost no images.
    void SetZoom(double zoom);
    // Replaces what the print button does (the page printer by default):
    // documents with their own printer bytes, such as the continuous forms,
    // send those instead of the picture. `print` gets the preview as parent.
    void SetPrintAction(std::function<void(QWidget*)> print) { print_action_ = std::move(print); }

public Q_SLOTS:
    void ZoomIn();
    void ZoomOut();
    // Opens the print dialog and prints the chosen pages.
    void PrintWithDialog();
    // Asks for a file name and writes the PDF there; failures are shown.
    void ExportPdfWithDialog();

private:
    void ApplyZoom();

    Document doc_;
    std::function<void(QWidget*)> print_action_;
    double zoom_ = 1.0;
    QScrollArea* scroll_ = nullptr;
    QWidget* pages_widget_ = nullptr;
    QVBoxLayout* pages_layout_ = nullptr;
    QLabel* zoom_label_ = nullptr;
};

}  // namespace zv::report
