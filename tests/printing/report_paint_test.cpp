#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "printing/report/report_engine.h"
#include "printing/report/report_paint.h"
#include "printing/report/report_preview.h"
#include "printing/report/report_text.h"

#include <QPrinter>
#include "tests/printing/pdf_words.h"
#include "tests/printing/qstring_print.h"
#include "tests/printing/report_test_util.h"

namespace zv::report {
namespace {

using testing::MakeBand;
using testing::TextBox;

using test::ReadWords;
using test::Find;
using test::Word;

// Margins 10 mm; boxes at known places; two pages through a group.
Document SampleDocument() {
    PageDef page;
    page.page_header = MakeBand(20, {TextBox(20, 5, 60, 5, "ALFA [#VALUE:EMPRESA]")});
    Box right = TextBox(100, 5, 50, 5, "BETA");
    right.halign = HAlign::kRight;
    Box centred = TextBox(0, 12, 190, 6, "GAMA");
    centred.halign = HAlign::kCenter;
    centred.font.size_pt = 14;
    centred.font.bold = true;
    page.page_header->boxes.push_back(right);
    Box turned = TextBox(175, 0, 10, 20, "VERTICAL");
    turned.rotation_deg = 90;
    page.page_header->boxes.push_back(turned);
    page.page_header->boxes.push_back(centred);
    Group group;
    group.key = "[G]";
    group.start_new_page = true;
    page.groups.push_back(group);
    Box value = TextBox(140, 0, 40, 5, "[V|N]");
    value.halign = HAlign::kRight;
    Box name = TextBox(0, 0, 100, 5, "Grupo [G]");
    name.frame = Frame::All();
    page.data = MakeBand(5, {name, value});
    page.data.odd_row_fill = QColor(166, 202, 240);

    MemoryDataSource data({"G", "V"});
    data.AddRow({ReportValue::Text("UM"), ReportValue::Number(1234.5)});
    data.AddRow({ReportValue::Text("DOIS"), ReportValue::Number(7)});
    ReportValues values;
    values.SetText("EMPRESA", "Recapadora");
    Document doc;
    EXPECT_TRUE(ReportEngine::Build(ReportLayout{{page}}, &data, values, QDate(2026, 1, 2), &doc).ok());
    return doc;
}

TEST(ReportPdfTest, TextIsRealAndWhereTheLayoutPutsIt) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("amostra.pdf");
    const Document doc = SampleDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    ASSERT_TRUE(ExportPdf(doc, pdf, "Amostra").ok());

    std::vector<Word> words;
    if (!ReadWords(pdf, &words)) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const double tol = 1.0;  // mm

    // Left-aligned: box x + margin + padding; top of the text at the box's top.
    const Word* alfa = Find(words, "ALFA");
    ASSERT_TRUE(alfa);
    EXPECT_NEAR(alfa->rect_mm.left(), 10 + 20 + 0.5, tol);
    EXPECT_NEAR(alfa->rect_mm.top(), 10 + 5, tol);
    ASSERT_TRUE(Find(words, "Recapadora"));

    // Right-aligned: ends at the box's right edge less the padding.
    const Word* beta = Find(words, "BETA");
    ASSERT_TRUE(beta);
    EXPECT_NEAR(beta->rect_mm.right(), 10 + 150 - 0.5, tol);
    EXPECT_NEAR(beta->rect_mm.top(), 15, tol);

    // Centred over the width inside the margins.
    const Word* gama = Find(words, "GAMA");
    ASSERT_TRUE(gama);
    EXPECT_NEAR(gama->rect_mm.center().x(), 105, tol);
    EXPECT_NEAR(gama->rect_mm.top(), 10 + 12, tol);
    EXPECT_GT(gama->rect_mm.height(), alfa->rect_mm.height());  // 14 pt against 10 pt

    // Turned a quarter counter-clockwise: reads upwards, inside its box,
    // the first line at the box's left side.
    const Word* vertical = Find(words, "VERTICAL");
    ASSERT_TRUE(vertical);
    EXPECT_GT(vertical->rect_mm.height(), 2 * vertical->rect_mm.width());
    EXPECT_TRUE(QRectF(185 - tol, 10 - tol, 10 + 2 * tol, 20 + 2 * tol).contains(vertical->rect_mm));
    EXPECT_NEAR(vertical->rect_mm.left(), 185, tol);
    EXPECT_NEAR(vertical->rect_mm.bottom(), 10 + 20 - 0.5, tol);

    // The data row of the second group on the second page, formatted.
    const Word* dois = Find(words, "DOIS", 1);
    ASSERT_TRUE(dois);
    EXPECT_NEAR(dois->rect_mm.top(), 10 + 20, tol);
    const Word* sete = Find(words, "7,00", 1);
    ASSERT_TRUE(sete);
    EXPECT_NEAR(sete->rect_mm.right(), 10 + 180 - 0.5, tol);
    ASSERT_TRUE(Find(words, "1.234,50", 0));
    EXPECT_FALSE(Find(words, "DOIS", 0));
}

// A line kept whole because it fits its box, though not the room inside the
// padding, is drawn inside the box whatever its alignment.
TEST(ReportPdfTest, ALineWiderThanThePaddingAllowsStaysInItsBox) {
    FontSpec fonte;
    fonte.size_pt = 7;
    fonte.bold = true;
    const QString texto = QString::fromUtf8("(Recibo Provisório de Serviços)");
    const double w = TextWidthMm(texto, fonte) + 0.4;  // less than the 1 mm of padding
    PageDef page;
    page.page_header = MakeBand(40, {});
    const HAlign alinhamentos[] = {HAlign::kLeft, HAlign::kCenter, HAlign::kRight};
    for (int i = 0; i < 3; ++i) {
        Box b = TextBox(20, 10 * i, w, 4, texto);
        b.font = fonte;
        b.halign = alinhamentos[i];
        page.page_header->boxes.push_back(b);
    }
    MemoryDataSource data({"X"});
    data.AddRow({ReportValue::Text("x")});
    Document doc;
    ASSERT_TRUE(ReportEngine::Build(ReportLayout{{page}}, &data, ReportValues{}, QDate(2026, 1, 2), &doc).ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("largo.pdf");
    ASSERT_TRUE(ExportPdf(doc, pdf).ok());
    std::vector<Word> words;
    if (!ReadWords(pdf, &words)) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (int i = 0; i < 3; ++i) {
        const double topo = 10 + 10 * i;
        const Word* primeira = nullptr;
        const Word* ultima = nullptr;
        for (const Word& x : words) {
            if (std::abs(x.rect_mm.top() - topo) > 2) continue;
            if (x.text == "(Recibo") primeira = &x;
            if (x.text == QString::fromUtf8("Serviços)")) ultima = &x;
        }
        ASSERT_TRUE(primeira && ultima) << i;
        // One line, between the box's edges (10 + 20 .. 10 + 20 + w).
        EXPECT_NEAR(primeira->rect_mm.top(), ultima->rect_mm.top(), 0.1) << i;
        EXPECT_GE(primeira->rect_mm.left(), 30 - 0.05) << i;
        EXPECT_LE(ultima->rect_mm.right(), 30 + w + 0.05) << i;
    }
}

TEST(ReportPdfTest, UnwritablePathIsAnError) {
    QTemporaryDir dir;
    const Document doc = SampleDocument();
    const QString path = dir.filePath("nao/existe/relatorio.pdf");
    const Status s = ExportPdf(doc, path);
    EXPECT_TRUE(s.IsIOError());
    EXPECT_EQ(s.message(), ("Não foi possível gravar o arquivo PDF " + path).toStdString());
    EXPECT_TRUE(ExportPdf(Document{}, dir.filePath("vazio.pdf")).IsInvalidArgument());
}

TEST(ReportPdfTest, PrinterGetsTheChosenPages) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("impressora.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    ASSERT_TRUE(PrintDocument(SampleDocument(), &printer).ok());
    std::vector<Word> words;
    if (!ReadWords(pdf, &words)) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Only the second page, drawn from the paper's corner as in the PDF export.
    EXPECT_FALSE(Find(words, "UM", 0));
    const Word* dois = Find(words, "DOIS", 0);
    ASSERT_TRUE(dois);
    EXPECT_NEAR(dois->rect_mm.top(), 10 + 20, 1.0);
    EXPECT_NEAR(dois->rect_mm.left(), 10 + 0.5 + TextWidthMm("Grupo ", FontSpec{}), 1.0);
    EXPECT_FALSE(Find(words, "DOIS", 1));
}

TEST(ReportPaintTest, ImageShowsFillsFramesAndText) {
    const Document doc = SampleDocument();
    const double dpi = 100;
    const QImage img = RenderPageImage(doc.pages[0], dpi);
    EXPECT_EQ(img.width(), qRound(210 / 25.4 * dpi));
    EXPECT_EQ(img.height(), qRound(297 / 25.4 * dpi));
    auto px = [&](double x_mm, double y_mm) {
        return img.pixelColor(qRound(x_mm / 25.4 * dpi), qRound(y_mm / 25.4 * dpi));
    };
    // The first row is odd: blue behind it, right of its text.
    EXPECT_EQ(px(10 + 95, 10 + 20 + 2.5), QColor(166, 202, 240));
    // Its frame's left side is dark; outside the boxes the page is white.
    EXPECT_LT(px(10, 10 + 20 + 2.5).lightness(), 128);
    EXPECT_EQ(px(200, 200), QColor(Qt::white));
    // Some ink where "ALFA" is.
    bool ink = false;
    for (double x = 30.5; x < 38 && !ink; x += 0.2)
        for (double y = 15; y < 19 && !ink; y += 0.2) ink = px(x, y).lightness() < 100;
    EXPECT_TRUE(ink);
}

TEST(ReportPreviewTest, ShowsEveryPageAndZoomsWithinBounds) {
    ReportPreview preview(SampleDocument());
    auto pages = [&] { return preview.findChildren<QWidget*>("pagina"); };
    ASSERT_EQ(pages().size(), 2);
    const int full = pages()[0]->width();
    EXPECT_EQ(full, qRound(210 / 25.4 * pages()[0]->logicalDpiX()));
    EXPECT_EQ(preview.zoom(), 1.0);
    preview.ZoomIn();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    preview.SetZoom(100);
    EXPECT_EQ(preview.zoom(), 4.0);
    preview.SetZoom(0);
    EXPECT_EQ(preview.zoom(), 0.25);
    ASSERT_EQ(pages().size(), 2);
    EXPECT_NEAR(pages()[1]->width(), full * 0.25, 1);

    // What the preview paints is the page: the odd row's blue is there.
    preview.SetZoom(1);
    const QImage shot = pages()[0]->grab().toImage();
    const double dpmm = pages()[0]->logicalDpiX() / 25.4;
    EXPECT_EQ(shot.pixelColor(qRound(105 * dpmm), qRound(32.5 * dpmm)), QColor(166, 202, 240));
}

// The print dialog the preview opens speaks Portuguese whatever LANG says
// (the test runs under C.UTF-8 and pt_BR.UTF-8; the entry installs the
// language as the program does).
TEST(ReportPreviewTest, PrintDialogSpeaksPortuguese) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialogo(&printer);
    EXPECT_EQ(dialogo.windowTitle(), "Imprimir");
    QStringList textos;
    for (QAbstractButton* b : dialogo.findChildren<QAbstractButton*>()) textos << b->text().remove('&');
    EXPECT_TRUE(textos.contains("Cancelar")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("Imprimir")) << textos.join('|').toStdString();
}

}  // namespace
}  // namespace zv::report
