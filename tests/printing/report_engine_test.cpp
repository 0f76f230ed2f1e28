#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>

#include "printing/report/report_engine.h"
#include "printing/report/report_text.h"
#include "tests/printing/qstring_print.h"
#include "tests/printing/report_test_util.h"

namespace zv::report {
namespace {

using testing::CountText;
using testing::FindText;
using testing::MakeBand;
using testing::TextBox;

const QColor kSkyBlue(166, 202, 240);

// Service lines of several RPS: NO_REG, DESCR, VALOR.
MemoryDataSource Lines(const std::vector<int>& lines_per_rps) {
    MemoryDataSource data({"NO_REG", "DESCR", "VALOR"});
    for (size_t r = 0; r < lines_per_rps.size(); ++r) {
        for (int i = 1; i <= lines_per_rps[r]; ++i) {
            data.AddRow({ReportValue::Text(QString("%1").arg(r + 1, 6, 10, QChar('0'))),
                         ReportValue::Text(QString("Servico %1-%2").arg(r + 1).arg(i)),
                         ReportValue::Number(i * 10.5)});
        }
    }
    return data;
}

// A4, margins 10: page header 10 mm, page footer 5 mm, so 262 mm for the
// bands between them (the body ends 272 mm below the top margin); one group per RPS with a 20 mm header and a 30 mm footer; rows 10 mm.
PageDef RpsPage() {
    PageDef page;
    page.name = "Page1";
    page.page_header = MakeBand(10, {TextBox(0, 0, 100, 5, "Empresa [#VALUE:EMPRESA]"),
                                     TextBox(120, 0, 70, 5, "Página [#PAGE] de [#PAGES]")});
    page.page_footer = MakeBand(5, {TextBox(0, 0, 100, 5, "Rodapé [#PAGE]")});
    Group group;
    group.key = "[NO_REG]";
    group.header = MakeBand(20, {TextBox(0, 0, 100, 5, "RPS [NO_REG]")});
    group.footer = MakeBand(30, {TextBox(0, 0, 100, 5, "Total RPS [NO_REG]: [#SUM:VALOR|N]"),
                                 TextBox(100, 0, 50, 5, "[#COUNT] linhas")});
    group.start_new_page = true;
    group.repeat_header = true;
    page.groups.push_back(group);
    page.data = MakeBand(10, {TextBox(0, 0, 100, 10, "[DESCR]"), TextBox(100, 0, 40, 10, "[VALOR|N]")});
    page.data.boxes[1].halign = HAlign::kRight;
    page.data.odd_row_fill = kSkyBlue;
    page.summary = MakeBand(10, {TextBox(0, 0, 100, 5, "Total Geral [#SUM:VALOR|M]")});
    return page;
}

ReportValues Values() {
    ReportValues v;
    v.SetText("empresa", "Recauchutadora Modelo");
    return v;
}

Status BuildOne(const PageDef& page, MemoryDataSource data, Document* doc) {
    ReportLayout layout;
    layout.pages.push_back(page);
    return ReportEngine::Build(layout, &data, Values(), QDate(2026, 12, 12), doc);
}

TEST(ReportEngineTest, GroupsStartPagesRepeatHeadersAndTotal) {
    Document doc;
    ASSERT_TRUE(BuildOne(RpsPage(), Lines({3, 30}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 3u);

    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const DocumentPage& page = doc.pages[p];
        EXPECT_TRUE(FindText(page, QString("Página %1 de 3").arg(p + 1)));
        EXPECT_TRUE(FindText(page, QString("Rodapé %1").arg(p + 1)));
        EXPECT_TRUE(FindText(page, "Empresa Recauchutadora Modelo"));
        // The footer sits at the bottom of the space inside the margins, and
        // nothing of the body reaches into it.
        EXPECT_DOUBLE_EQ(FindText(page, "Rodapé")->rect.top(), 297.0 - 10 - 5);
        for (const PageItem& item : page.items) {
            if (item.kind == PageItem::Kind::kText && item.lines.join("").startsWith("Rodapé")) continue;
            EXPECT_LE(item.rect.bottom(), 297.0 - 10 - 5 + 1e-6) << item.lines.join("").toStdString();
        }
    }
    // Each RPS begins a page; the second one's header comes again on its
    // continuation page.
    EXPECT_TRUE(FindText(doc.pages[0], "RPS 000001"));
    EXPECT_FALSE(FindText(doc.pages[0], "RPS 000002"));
    EXPECT_TRUE(FindText(doc.pages[1], "RPS 000002"));
    EXPECT_TRUE(FindText(doc.pages[2], "RPS 000002"));
    EXPECT_EQ(FindText(doc.pages[2], "RPS 000002")->rect.top(), 10.0 + 10);

    // Every line printed once, in order.
    QStringList lines;
    for (int p = 0; p < 3; ++p)
        for (const QString& t : doc.PageText(p))
            if (t.startsWith("Servico")) lines << t;
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QString("Servico 1-1"));
    EXPECT_EQ(lines[3], QString("Servico 2-1"));
    EXPECT_EQ(lines[32], QString("Servico 2-30"));

    // Sums per group and over all: 10.5 * (1+2+3) and 10.5 * (1..30).
    EXPECT_TRUE(FindText(doc.pages[0], "Total RPS 000001: 63,00"));
    EXPECT_TRUE(FindText(doc.pages[0], "3 linhas"));
    EXPECT_TRUE(FindText(doc.pages[2], "Total RPS 000002: 4.882,50"));
    EXPECT_TRUE(FindText(doc.pages[2], "30 linhas"));
    EXPECT_TRUE(FindText(doc.pages[2], "Total Geral R$ 4.945,50"));
}

TEST(ReportEngineTest, OddRowsHaveTheBackgroundCountedPerGroup) {
    Document doc;
    ASSERT_TRUE(BuildOne(RpsPage(), Lines({3, 2}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    auto fills = [&](int p) {
        std::vector<double> tops;
        for (const PageItem& item : doc.pages[p].items)
            if (item.kind == PageItem::Kind::kFill && item.color == kSkyBlue) tops.push_back(item.rect.top());
        return tops;
    };
    // Two boxes per row; rows 1 and 3 of the first RPS, row 1 of the second.
    const double first_row = 10 + 10 + 20;
    EXPECT_EQ(fills(0), (std::vector<double>{first_row, first_row, first_row + 20, first_row + 20}));
    EXPECT_EQ(fills(1), (std::vector<double>{first_row, first_row}));
}

TEST(ReportEngineTest, FooterIsKeptWithTheLastRow) {
    // The 23rd line fits (it ends 260 mm down, of 272) but leaves no room for
    // the 30 mm footer: it goes to the next page with the footer.
    Document doc;
    ASSERT_TRUE(BuildOne(RpsPage(), Lines({23}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindText(doc.pages[0], "Servico 1-22"));
    EXPECT_FALSE(FindText(doc.pages[0], "Servico 1-23"));
    EXPECT_FALSE(FindText(doc.pages[0], "Total RPS"));
    EXPECT_TRUE(FindText(doc.pages[1], "RPS 000001"));
    EXPECT_TRUE(FindText(doc.pages[1], "Servico 1-23"));
    EXPECT_TRUE(FindText(doc.pages[1], "Total RPS 000001"));

    // Without keeping, the row stays and the footer starts the next page.
    PageDef loose = RpsPage();
    loose.groups[0].keep_footer_with_data = false;
    ASSERT_TRUE(BuildOne(loose, Lines({23}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindText(doc.pages[0], "Servico 1-23"));
    EXPECT_TRUE(FindText(doc.pages[1], "Total RPS 000001"));
}

TEST(ReportEngineTest, NestedGroupsAndTotalsPerLevel) {
    MemoryDataSource data({"NF_CAN", "VENDEDOR", "VALOR"});
    const struct {
        const char* can;
        const char* vend;
        double valor;
    } rows[] = {{"", "00001 - Ana", 10}, {"", "00001 - Ana", 20}, {"", "00002 - Bia", 5},
                {"S", "00001 - Ana", 7}, {"X", "00001 - Ana", 1}};
    for (const auto& r : rows)
        data.AddRow({ReportValue::Text(r.can), ReportValue::Text(r.vend), ReportValue::Number(r.valor)});

    PageDef page;
    Group can;
    can.key = "[NF_CAN]";
    Box heading = TextBox(0, 0, 100, 5, "");
    heading.compute = [](const BoxContext& ctx) {
        return ctx.Field("nf_can").text() == "S" ? QString("Notas Fiscais Canceladas")
                                                 : QString("Notas Fiscais");
    };
    can.header = MakeBand(5, {heading});
    can.footer = MakeBand(5, {TextBox(0, 0, 150, 5, "Total Geral [NF_CAN]: [#SUM:VALOR|N]")});
    Group vend;
    vend.key = "[VENDEDOR]";
    vend.header = MakeBand(5, {TextBox(8, 0, 100, 5, "Vendedor : [VENDEDOR]")});
    vend.footer = MakeBand(5, {TextBox(0, 0, 150, 5, "Total do [VENDEDOR] : R$ [#SUM:VALOR|N]")});
    page.groups = {can, vend};
    page.data = MakeBand(5, {TextBox(0, 0, 50, 5, "[VALOR|N]")});
    page.summary = MakeBand(5, {TextBox(0, 0, 100, 5, "Total Geral : R$ [#SUM:VALOR|N]")});

    Document doc;
    ASSERT_TRUE(BuildOne(page, std::move(data), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList expected = {
        "Notas Fiscais", "Vendedor : 00001 - Ana", "10,00", "20,00",
        "Total do 00001 - Ana : R$ 30,00", "Vendedor : 00002 - Bia", "5,00",
        "Total do 00002 - Bia : R$ 5,00", "Total Geral : 35,00",
        "Notas Fiscais Canceladas", "Vendedor : 00001 - Ana", "7,00",
        "Total do 00001 - Ana : R$ 7,00", "Total Geral S: 7,00",
        "Notas Fiscais", "Vendedor : 00001 - Ana", "1,00",
        "Total do 00001 - Ana : R$ 1,00", "Total Geral X: 1,00",
        "Total Geral : R$ 43,00"};
    EXPECT_EQ(doc.PageText(0), expected);
}

TEST(ReportEngineTest, DataBandGrowsWithWrappedText) {
    MemoryDataSource data({"DESCR"});
    data.AddRow({ReportValue::Text("curto")});
    data.AddRow({ReportValue::Text(QString("palavra ").repeated(40).trimmed())});
    data.AddRow({ReportValue::Text("fim")});
    PageDef page;
    Box descr = TextBox(0, 0, 40, 4.5, "[DESCR]");
    descr.can_grow = true;
    descr.font.size_pt = 8;
    Box frame = TextBox(0, 0, 188, 4.5, "");
    frame.stretch = true;
    frame.frame = Frame::All();
    page.data = MakeBand(4.5, {descr, frame});

    Document doc;
    ASSERT_TRUE(BuildOne(page, std::move(data), &doc).ok());
    const DocumentPage& p = doc.pages[0];
    const PageItem* longer = FindText(p, "palavra");
    ASSERT_TRUE(longer);
    const int n = longer->lines.size();
    EXPECT_GT(n, 5);
    const double line_h = LineHeightMm(descr.font);
    for (const QString& line : longer->lines) EXPECT_LE(TextWidthMm(line, descr.font), 39.0 + 1e-6);
    EXPECT_NEAR(longer->rect.height(), n * line_h, 1e-6);
    // The next row starts below the grown row, and the row frame grew too.
    EXPECT_NEAR(FindText(p, "fim")->rect.top(), longer->rect.bottom(), 1e-6);
    std::vector<double> frame_heights;
    for (const PageItem& item : p.items)
        if (item.kind == PageItem::Kind::kFrame) frame_heights.push_back(item.rect.height());
    ASSERT_EQ(frame_heights.size(), 3u);
    EXPECT_DOUBLE_EQ(frame_heights[0], 4.5);
    EXPECT_NEAR(frame_heights[1], n * line_h, 1e-6);
}

TEST(ReportEngineTest, BoxesWithoutGrowthKeepOnlyTheLinesThatFit) {
    MemoryDataSource data({"T"});
    data.AddRow({ReportValue::Text("um\ndois\ntres\nquatro")});
    PageDef page;
    page.data = MakeBand(10, {TextBox(0, 0, 50, 9, "[T]")});
    Document doc;
    ASSERT_TRUE(BuildOne(page, std::move(data), &doc).ok());
    const int fit = static_cast<int>(9 / LineHeightMm(FontSpec{}));
    EXPECT_EQ(FindText(doc.pages[0], "um")->lines.size(), std::min(fit, 4));
}

TEST(ReportEngineTest, PageDefinitionsSwitchedOnAndOff) {
    PageDef a;
    a.name = "Page2";
    a.page_header = MakeBand(5, {TextBox(0, 0, 100, 5, "Por vendedor [#PAGE]/[#PAGES]")});
    a.data = MakeBand(5, {TextBox(0, 0, 50, 5, "[DESCR]")});
    PageDef b = a;
    b.name = "Page3";
    b.page_header->boxes[0].text = "Por cliente [#PAGE]/[#PAGES]";
    PageDef c = a;
    c.name = "Page4";
    c.page_header->boxes[0].text = "Sem grupo [#PAGE]/[#PAGES]";

    ReportLayout layout{{a, b, c}};
    layout.pages[0].enabled = false;
    layout.pages[2].enabled = false;
    MemoryDataSource data = Lines({2});
    Document doc;
    ASSERT_TRUE(ReportEngine::Build(layout, &data, Values(), QDate(2026, 1, 1), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(FindText(doc.pages[0], "Por cliente 1/1"));
    EXPECT_EQ(CountText(doc.pages[0], "Servico"), 2);

    // Two enabled definitions each run over all rows; pages count across both.
    layout.pages[2].enabled = true;
    ASSERT_TRUE(ReportEngine::Build(layout, &data, Values(), QDate(2026, 1, 1), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindText(doc.pages[0], "Por cliente 1/2"));
    EXPECT_TRUE(FindText(doc.pages[1], "Sem grupo 2/2"));
    EXPECT_EQ(CountText(doc.pages[1], "Servico"), 2);
}

TEST(ReportEngineTest, OverlayOnEveryPageAndTodaysDate) {
    PageDef page = RpsPage();
    Box mark = TextBox(15, -7, 189, 133, "[#VALUE:StatusNota]");
    mark.font.size_pt = 48;
    mark.font.bold = mark.font.italic = mark.font.underline = true;
    mark.rotation_deg = 31;
    mark.text_color = Qt::gray;
    page.overlay = MakeBand(0, {mark});
    page.page_footer->boxes[0].text = "Impresso em [#TODAY]";
    ReportLayout layout{{page}};
    ReportValues values = Values();
    values.SetText("StatusNota", " C  A  N  C  E  L  A  D  A");
    MemoryDataSource data = Lines({1, 1});
    Document doc;
    ASSERT_TRUE(ReportEngine::Build(layout, &data, values, QDate(2026, 2, 3), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    for (const DocumentPage& p : doc.pages) {
        const PageItem* m = FindText(p, "C  A  N  C  E  L  A  D  A");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->rect, QRectF(25, 3, 189, 133));
        EXPECT_EQ(m->rotation_deg, 31);
        EXPECT_EQ(p.items.back().lines, m->lines);  // drawn last, over the page
        EXPECT_TRUE(FindText(p, "Impresso em 03/02/2026"));
    }
}

TEST(ReportEngineTest, NoRowsStillGivesOnePage) {
    Document doc;
    ASSERT_TRUE(BuildOne(RpsPage(), Lines({}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(FindText(doc.pages[0], "Página 1 de 1"));
    EXPECT_TRUE(FindText(doc.pages[0], "Total Geral R$ 0,00"));
    EXPECT_FALSE(FindText(doc.pages[0], "RPS "));
}

TEST(ReportEngineTest, BandTallerThanAPageDoesNotLoop) {
    PageDef page = RpsPage();
    page.data.height_mm = 400;
    Document doc;
    ASSERT_TRUE(BuildOne(page, Lines({3}), &doc).ok());
    // Each row on a page of its own (the first with the group header), then
    // the footer and the summary.
    EXPECT_EQ(doc.pages.size(), 4u);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(FindText(doc.pages[i - 1], QString("Servico 1-%1").arg(i)));
}

TEST(ReportEngineTest, BadLayoutsAreRefusedAndLeaveTheOutputAlone) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[NAO_EXISTE]", "Campo desconhecido no relatório: NAO_EXISTE"},
        {"[#SUM:NADA]", "Campo desconhecido no relatório: NADA"},
        {"[#VALUE:CNPJ]", "Valor não informado ao relatório: CNPJ"},
        {"[DESCR", "Texto do relatório inválido (colchete sem fechamento): \"[DESCR\""},
    };
    for (const auto& c : cases) {
        PageDef page = RpsPage();
        page.summary->boxes[0].text = c.text;
        Document doc;
        doc.pages.resize(7);
        const Status s = BuildOne(page, Lines({1}), &doc);
        EXPECT_TRUE(s.IsInvalidArgument()) << c.text;
        EXPECT_EQ(s.message(), c.message);
        EXPECT_EQ(doc.pages.size(), 7u);
    }
    PageDef tiny = RpsPage();
    tiny.height_mm = 20;
    Document doc;
    EXPECT_TRUE(BuildOne(tiny, Lines({1}), &doc).IsInvalidArgument());
}

// A source whose reading fails part-way.
class FailingSource : public ReportDataSource {
public:
    QStringList Columns() const override { return {"A"}; }
    Status First() override { n_ = 0; return Status::OK(); }
    Status Next() override {
        if (++n_ == 2) return Status::IOError("Erro de leitura em SINFSERV.DBF");
        return Status::OK();
    }
    bool Eof() const override { return false; }
    ReportValue Value(int) const override { return ReportValue::Number(n_); }

private:
    int n_ = 0;
};

TEST(ReportEngineTest, DataSourceFailureIsPassedOn) {
    FailingSource source;
    ReportLayout layout{{RpsPage()}};
    layout.pages[0] = PageDef{};
    Document doc;
    const Status s = ReportEngine::Build(layout, &source, Values(), QDate(2026, 1, 1), &doc);
    EXPECT_TRUE(s.IsIOError());
    EXPECT_EQ(s.message(), "Erro de leitura em SINFSERV.DBF");
}

TEST(ReportTextTest, ArialIsDrawnWithAnInstalledMetricCompatibleFont) {
    const QFont font = MakeFont(FontSpec{});
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();
    // Arial's advance widths (R 722, e 556, c 500, i 222, b 556, o 556 per
    // 1000 em) at 10 pt: 31.12 pt = 10.98 mm.
    EXPECT_NEAR(TextWidthMm("Recibo", FontSpec{}), 10.98, 0.05);
}

TEST(ReportEngineTest, PageValuesFromTheFirstRowOfThePage) {
    // The page footer shows the first row of its page, not the last.
    PageDef page = RpsPage();
    page.page_footer->boxes[0].text = "Primeira [#FIRST:DESCR] [#FIRST:VALOR|M]";
    Document doc;
    ASSERT_TRUE(BuildOne(page, Lines({2, 30}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(FindText(doc.pages[0], "Primeira Servico 1-1 R$ 10,50"));
    EXPECT_TRUE(FindText(doc.pages[1], "Primeira Servico 2-1 R$ 10,50"));
    EXPECT_TRUE(FindText(doc.pages[2], "Primeira Servico 2-25 R$ 262,50"));
}

TEST(ReportEngineTest, GroupHeaderIsKeptWithItsFirstRow) {
    // Groups without page breaks: after 22 lines of the first RPS 22 mm are
    // left, room for the second's header (20) but not for it and its first
    // line (30).
    PageDef page = RpsPage();
    page.groups[0].start_new_page = false;
    page.groups[0].footer.reset();
    Document doc;
    ASSERT_TRUE(BuildOne(page, Lines({22, 1}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindText(doc.pages[0], "Servico 1-22"));
    EXPECT_FALSE(FindText(doc.pages[0], "RPS 000002"));
    EXPECT_TRUE(FindText(doc.pages[1], "RPS 000002"));
    EXPECT_TRUE(FindText(doc.pages[1], "Servico 2-1"));
}

TEST(ReportEngineTest, NestedHeadersStayTogetherWithTheFirstRow) {
    // Outer and inner header (5 + 5) and the row (5) need 15 mm; 12 are left.
    PageDef page;
    page.height_mm = 20 + 10 * 5 + 12;  // 10 rows of 5 mm, then 12 mm
    Group outer;
    outer.key = "[NO_REG]";
    outer.header = MakeBand(5, {TextBox(0, 0, 50, 5, "Externo [NO_REG]")});
    Group inner = outer;
    inner.header = MakeBand(5, {TextBox(0, 0, 50, 5, "Interno [NO_REG]")});
    page.groups = {outer, inner};
    page.data = MakeBand(5, {TextBox(0, 0, 50, 5, "[DESCR]")});
    Document doc;
    // The first RPS: 2 headers and 8 rows fill 50 mm.
    ASSERT_TRUE(BuildOne(page, Lines({8, 1}), &doc).ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_FALSE(FindText(doc.pages[0], "Externo 000002"));
    EXPECT_EQ(doc.PageText(1), (QStringList{"Externo 000002", "Interno 000002", "Servico 2-1"}));
}

TEST(ReportEngineTest, FillToTheEndOfTheBox) {
    PageDef page;
    Box words = TextBox(0, 0, 60, 10, "[DESCR]  ");
    words.fill_to_end = '#';
    Box dots = TextBox(0, 10, 40, 5, "Desconto");
    dots.fill_to_end = '.';
    page.data = MakeBand(20, {words, dots});
    MemoryDataSource data({"DESCR"});
    data.AddRow({ReportValue::Text("UM MIL E QUINHENTOS REAIS")});
    Document doc;
    ASSERT_TRUE(BuildOne(page, std::move(data), &doc).ok());
    for (const char* start : {"UM MIL", "Desconto"}) {
        const PageItem* item = FindText(doc.pages[0], start);
        ASSERT_TRUE(item);
        const QString last = item->lines.last();
        const double inner = item->rect.width() - 1.0;
        const double w = TextWidthMm(last, item->font);
        EXPECT_LE(w, inner + 1e-6) << last.toStdString();
        EXPECT_GT(w, inner - TextWidthMm(last.right(1), item->font)) << last.toStdString();
    }
    EXPECT_TRUE(FindText(doc.pages[0], "REAIS  #"));
    EXPECT_TRUE(FindText(doc.pages[0], "Desconto..."));
}

TEST(ReportTextTest, LineBreaking) {
    FontSpec bold;
    bold.bold = true;
    // "PRESTADOR" in 10 pt bold is about 22.1 mm: kept whole in a 21.5 mm
    // line with 1 mm of padding to spare, cut without it.
    EXPECT_EQ(BreakLines("PRESTADOR \nDE \nSERVIÇOS", bold, 21.5, true, 1.0),
              (QStringList{"PRESTADOR ", "DE ", "SERVIÇOS"}));
    const QStringList cut = BreakLines("PRESTADOR", bold, 15, true, 1.0);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut.join(""), QString("PRESTADOR"));
    // A caption wider than the room inside the padding but not wider than
    // the box stays on one line; a little wider than the box, it wraps.
    FontSpec caption;
    caption.size_pt = 7;
    caption.bold = true;
    const QString recibo = QString::fromUtf8("(Recibo Provisório de Serviços)");
    const double largura = TextWidthMm(recibo, caption);
    EXPECT_EQ(BreakLines(recibo, caption, largura - 0.9, true, 1.0), QStringList{recibo});
    EXPECT_EQ(BreakLines(recibo, caption, largura - 1.1, true, 1.0).size(), 2);
    EXPECT_EQ(BreakLines("Número do RPS\n" + recibo + "\n000341", caption, largura - 0.5, true, 1.0),
              (QStringList{QString::fromUtf8("Número do RPS"), recibo, "000341"}));
    // Leading spaces stay; the space at a break goes.
    const QStringList words = BreakLines(" Duplicatas : 001/1 002/2 003/3", FontSpec{}, 25, true);
    ASSERT_GE(words.size(), 2);
    EXPECT_TRUE(words[0].startsWith(" Duplicatas"));
    for (const QString& w : words) EXPECT_FALSE(w.endsWith(' ') && &w != &words.last());
    EXPECT_EQ(words.join(" "), QString(" Duplicatas : 001/1 002/2 003/3"));
    // Without wrapping only the line breaks of the text count.
    EXPECT_EQ(BreakLines("a b c\r\nd", FontSpec{}, 1, false), (QStringList{"a b c", "d"}));
}

}  // namespace
}  // namespace zv::report
