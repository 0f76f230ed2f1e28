// Drawing laid-out pages through QPainter, and the two headless outputs: a
// PDF file and a printer. The preview window (report_preview.h) uses these.
#pragma once

#include <QImage>
#include <QString>

#include "data/util/status.h"
#include "printing/report/report_document.h"

class QPainter;
class QPrinter;

namespace zv::report {

// Draws `page` with `painter`, whose device has its origin at the paper's
// top-left corner; millimetres are converted with the device's logical
// resolution. The painter's state is restored afterwards.
void PaintPage(QPainter* painter, const DocumentPage& page);

// The page as a white image at `dpi` dots per inch.
QImage RenderPageImage(const DocumentPage& page, double dpi);

// Writes all pages to a PDF file at `path` (overwritten), text as text.
// Fails with IOError ("Não foi possível gravar o arquivo PDF …") when the
// file cannot be written, with InvalidArgument when there are no pages.
Status ExportPdf(const Document& doc, const QString& path, const QString& title = QString());

// Prints all pages on `printer`, already set up by the caller (print dialog
// or defaults). The printer is switched to full-page mode and given the
// first page's paper size. Fails with IOError when printing cannot start.
Status PrintDocument(const Document& doc, QPrinter* printer);

}  // namespace zv::report
