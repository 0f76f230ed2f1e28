// The three listings of the "Sintético" tab, laid out from the fixture
// company's listing statement (March 2026: 13 RPS, RPS 4 cancelled) and from
// hand-made rows, and checked in the PDF text: blocks, totals, places.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sessao/dados_empresa.h"
#include "data/sql/query.h"
#include "printing/documentos_notas.h"
#include "printing/impressao_notas.h"
#include "printing/instrucoes_notas.h"
#include "printing/layouts_listagens.h"
#include "printing/report/report_data.h"
#include "printing/report/report_engine.h"
#include "printing/report/report_paint.h"
#include "printing/report/result_set_source.h"
#include "tests/printing/pdf_words.h"
#include "tests/printing/report_test_util.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using test::ReadWords;
using test::Word;

// A printed line: the words of one page at one height, left to right.
struct LinhaPdf {
    int page;
    double top, left, right;  // mm from the paper's corner
    QString text;
};

std::vector<LinhaPdf> Linhas(std::vector<Word> w) {
    std::sort(w.begin(), w.end(), [](const Word& a, const Word& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::abs(a.rect_mm.top() - b.rect_mm.top()) > 0.8) return a.rect_mm.top() < b.rect_mm.top();
        return a.rect_mm.left() < b.rect_mm.left();
    });
    std::vector<LinhaPdf> out;
    for (const Word& x : w) {
        if (!out.empty() && out.back().page == x.page && std::abs(out.back().top - x.rect_mm.top()) <= 0.8) {
            out.back().text += " " + x.text;
            out.back().right = x.rect_mm.right();
        } else {
            out.push_back({x.page, x.rect_mm.top(), x.rect_mm.left(), x.rect_mm.right(), x.text});
        }
    }
    return out;
}

// Index of the first line from `from` that reads `text` (or starts with it
// when `prefix`), -1 when none.
int Acha(const std::vector<LinhaPdf>& l, const QString& text, int from = 0, bool prefix = false) {
    for (int i = std::max(from, 0); i < static_cast<int>(l.size()); ++i)
        if (prefix ? l[i].text.startsWith(text) : l[i].text == text) return i;
    return -1;
}

int Conta(const std::vector<LinhaPdf>& l, const QString& text, bool prefix = false) {
    int n = 0;
    for (const LinhaPdf& x : l) n += prefix ? x.text.startsWith(text) : x.text == text;
    return n;
}

QString Juntas(const std::vector<LinhaPdf>& l) {
    QString s;
    for (const LinhaPdf& x : l) s += QStringLiteral("%1 %2 | %3\n").arg(x.page).arg(x.top, 0, 'f', 1).arg(x.text);
    return s;
}

const QString kV1 = QString::fromUtf8("00001 - CARLOS ALBERTO MENDES");
const QString kV2 = QString::fromUtf8("00002 - MARIA DAS GRAÇAS PEREIRA");
const QString kV3 = QString::fromUtf8("00003 - JOÃO BATISTA FERREIRA");

class ListagensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LeDadosEmpresa(test::FixtureDir().string(), &empresa).ok());
        valores = ValoresEmpresa(empresa);
    }
    // The listing of March 2026 in grouping `agrupar`, as the printing
    // window runs it: its statement over the fixture company, the layout
    // of the grouping.
    void Marco(int agrupar, report::Document* doc, std::vector<LinhaPdf>* linhas) {
        EstadoNotasServicos e;
        e.aba = EstadoNotasServicos::kSintetico;
        e.pesquisa = EstadoNotasServicos::kPeriodo;
        e.dataIni = Date::FromYmd(2026, 3, 1);
        e.dataFim = Date::FromYmd(2026, 3, 31);
        e.agrupar = agrupar;
        std::string sql;
        ASSERT_TRUE(SqlRelSintetico(e, &sql).ok());
        sql::Query q(test::FixtureDir().string());
        q.SetSql(sql);
        Status s = q.Open();
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_EQ(q.RecordCount(), 13u);
        const report::ReportLayout leiaute = LayoutListagem(agrupar);
        report::ResultSetSource fonte(q.result());
        s = report::ReportEngine::Build(leiaute, &fonte, valores, QDate(2026, 4, 2), doc);
        ASSERT_TRUE(s.ok()) << s.message();
        Pdf(*doc, linhas);
    }
    void Pdf(const report::Document& doc, std::vector<LinhaPdf>* linhas) {
        static int n = 0;
        const QString pasta = qEnvironmentVariable("ZV_MANTER_PDF");
        const QString pdf = pasta.isEmpty() ? dir.filePath("lista.pdf")
                                            : QStringLiteral("%1/lista%2.pdf").arg(pasta).arg(++n);
        ASSERT_TRUE(report::ExportPdf(doc, pdf).ok());
        std::vector<Word> w;
        if (!ReadWords(pdf, &w)) GTEST_SKIP() << "pdftotext is not installed";
        *linhas = Linhas(std::move(w));
    }
    DadosEmpresa empresa;
    report::ReportValues valores;
    QTemporaryDir dir;
};

TEST(Listagens, CancellationTitlesAndCaptions) {
    struct {
        const char *flag, *titulo;
    } casos[] = {
        {"S", "Notas Fiscais Canceladas"},
        {"", "Notas Fiscais"},
        {"N", "Notas Fiscais"},
        {" ", "Notas Fiscais"},
        {"s", "Notas Fiscais"},  // only "S" marks a cancelled RPS
    };
    for (auto& c : casos) {
        EXPECT_EQ(TituloCancelamento(c.flag), c.titulo) << c.flag;
        EXPECT_EQ(RotuloTotalCancelamento(c.flag), QStringLiteral("Total Geral %1 : R$").arg(c.titulo)) << c.flag;
    }
}

// The page layouts of each grouping.
TEST(Listagens, PagesOfEachGroupingWithTheirGroups) {
    struct {
        int agrupar;
        const char* nome;
        std::vector<QString> chaves;
    } casos[] = {
        {0, "Page2", {"[nf_can]", "[vendedor]"}},
        {1, "Page3", {"[nf_can]", "[cliente]"}},
        {2, "Page4", {"[nf_can]"}},
    };
    for (auto& c : casos) {
        const report::ReportLayout l = LayoutListagem(c.agrupar);
        ASSERT_EQ(l.pages.size(), 1u);
        const report::PageDef& p = l.pages[0];
        EXPECT_EQ(p.name, c.nome);
        EXPECT_DOUBLE_EQ(p.width_mm, 210);
        EXPECT_DOUBLE_EQ(p.height_mm, 297);
        EXPECT_DOUBLE_EQ(p.margin_left_mm, 10);
        EXPECT_DOUBLE_EQ(p.margin_top_mm, 10);
        ASSERT_TRUE(p.page_header.has_value());
        EXPECT_DOUBLE_EQ(p.page_header->height_mm, 27);
        EXPECT_DOUBLE_EQ(p.data.height_mm, 5);
        EXPECT_TRUE(p.summary.has_value());
        ASSERT_EQ(p.groups.size(), c.chaves.size()) << c.nome;
        for (size_t i = 0; i < c.chaves.size(); ++i) {
            EXPECT_EQ(p.groups[i].key, c.chaves[i]) << c.nome;
            EXPECT_TRUE(p.groups[i].header && p.groups[i].footer) << c.nome;
            EXPECT_FALSE(p.groups[i].start_new_page) << c.nome;
        }
        for (const auto& b : p.page_header->boxes) EXPECT_DOUBLE_EQ(b.font.size_pt, 10) << c.nome;
    }
}

// Registers the listings and counts the page names not found under them.
int RegistroFalhas() {
    RegistraLeiautesListagens();
    int falhas = 0;
    for (const char* nome : {"Page2", "Page3", "Page4"}) {
        report::ReportLayout l;
        if (!LeiauteRegistrado(nome, &l).ok() || l.pages.size() != 1 || l.pages[0].name != nome) {
            std::fprintf(stderr, "sem leiaute %s\n", nome);
            ++falhas;
        }
    }
    std::fflush(stderr);
    return falhas;
}

// Registration changes the process-wide list of layouts, which other tests
// of this program expect without the listings: it runs in a child process.
TEST(ListagensDeathTest, RegisteredUnderThePageNames) {
    EXPECT_EXIT(std::_Exit(RegistroFalhas() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// "Vendedor": active block first, salesperson blocks inside each
// cancellation block, each closed by its total; the grand total last.
TEST_F(ListagensFixture, BySalespersonBlocksAndTotals) {
    report::Document doc;
    std::vector<LinhaPdf> l;
    Marco(0, &doc, &l);
    if (l.empty()) return;
    ASSERT_EQ(doc.pages.size(), 1u);
    const QString todas = Juntas(l);

    const int ativas = Acha(l, "Notas Fiscais");
    ASSERT_GE(ativas, 0) << todas.toStdString();
    int i = ativas;
    // Salesperson 00001: RPS 341 (02/03), 343 (03/03), 346, 349, 351; 22.000,00.
    // Salesperson 00002: RPS 342, 345, 348, 355; 10.657,00.
    // Salesperson 00003: RPS 347, 350, 353; 8.366,00.
    struct {
        QString vendedor;
        std::vector<const char*> rps;
        const char* total;
    } ativos[] = {
        {kV1, {"000341", "000343", "000346", "000349", "000351"}, "22.000,00"},
        {kV2, {"000342", "000345", "000348", "000355"}, "10.657,00"},
        {kV3, {"000347", "000350", "000353"}, "8.366,00"},
    };
    for (auto& b : ativos) {
        i = Acha(l, "Vendedor : " + b.vendedor, i);
        ASSERT_GE(i, 0) << b.vendedor.toStdString() << "\n" << todas.toStdString();
        for (const char* r : b.rps) {
            ASSERT_EQ(l[++i].text.left(6), r) << todas.toStdString();
        }
        ASSERT_EQ(l[++i].text, "Total do " + b.vendedor + " : R$ " + b.total) << todas.toStdString();
    }
    ASSERT_EQ(l[++i].text, "Total Geral Notas Fiscais : R$ 41.023,00");
    ASSERT_EQ(l[++i].text, "Notas Fiscais Canceladas");
    ASSERT_EQ(l[++i].text, "Vendedor : " + kV3);
    ASSERT_TRUE(l[++i].text.startsWith(QString::fromUtf8("000344 04/03/2026 1500 - ")));
    ASSERT_TRUE(l[i].text.endsWith(" 820,00"));
    ASSERT_EQ(l[++i].text, "Total do " + kV3 + " : R$ 820,00");
    ASSERT_EQ(l[++i].text, "Total Geral Notas Fiscais Canceladas : R$ 820,00");
    ASSERT_EQ(l[++i].text, "Total Geral : R$ 41.843,00");
    EXPECT_EQ(i, static_cast<int>(l.size()) - 1);
    // The salesperson with a cancelled RPS is in both blocks.
    EXPECT_EQ(Conta(l, "Vendedor : " + kV3), 2);

    // Places (10 mm margins; text starts 0.5 mm inside its box and ends
    // 0.5 mm before its right edge).
    auto linha = [&](const QString& t) { return l[Acha(l, t)]; };
    EXPECT_NEAR(l[ativas].left, 10 + 0 + 0.5, 1.0);
    EXPECT_NEAR(linha("Vendedor : " + kV1).left, 10 + 8 + 0.5, 1.0);
    EXPECT_NEAR(linha("Total Geral Notas Fiscais : R$ 41.023,00").right, 10 + 187 - 0.5, 1.0);
    EXPECT_NEAR(linha("Total Geral : R$ 41.843,00").right, 10 + 187 - 0.5, 1.0);
    const LinhaPdf primeira = l[Acha(l, "000341", 0, true)];
    EXPECT_NEAR(primeira.left, 10 + 28 + 0.5, 1.0);
    EXPECT_NEAR(primeira.right, 10 + 164 + 23 - 0.5, 1.0);
    // Rows are 5 mm apart.
    EXPECT_NEAR(l[Acha(l, "000343", 0, true)].top - primeira.top, 5, 0.3);
}

// Every caption of the totals ends where the layout puts it: read word by
// word so the caption and its sum are told apart.
TEST_F(ListagensFixture, TotalCaptionsEndAtTheirPlaces) {
    report::Document doc;
    std::vector<LinhaPdf> l;
    Marco(0, &doc, &l);
    if (l.empty()) return;
    // Rebuild the PDF words of the document to find single words.
    const QString pdf = dir.filePath("palavras.pdf");
    ASSERT_TRUE(report::ExportPdf(doc, pdf).ok());
    std::vector<Word> w;
    ASSERT_TRUE(ReadWords(pdf, &w));
    // The "R$" of a total line: cancellation block ends at 154, salesperson
    // block at 159, grand total at 155; the sums end at 187.
    auto rs_em = [&](const QString& inicio) -> double {
        const int i = Acha(l, inicio, 0, true);
        if (i < 0) return -1;
        for (const Word& x : w)
            if (x.text == "R$" && std::abs(x.rect_mm.top() - l[i].top) < 0.8) return x.rect_mm.right();
        return -1;
    };
    EXPECT_NEAR(rs_em("Total Geral Notas Fiscais :"), 10 + 154 - 0.5, 1.0);
    EXPECT_NEAR(rs_em("Total do " + kV1), 10 + 159 - 0.5, 1.0);
    EXPECT_NEAR(rs_em("Total Geral : R$"), 10 + 155 - 0.5, 1.0);
}

// The report header: title, date, page, company, column headings.
TEST_F(ListagensFixture, HeaderAndColumnHeadingsPerVariant) {
    struct {
        int agrupar;
        std::vector<std::pair<const char*, double>> titulos;  // heading, left edge of its text
    } casos[] = {
        {0, {{"Nº", 28 + 0.5}, {"Data", 54 + 0.5}, {"Cliente", 77 + 0.5}}},
        {1, {{"Nº", 31 + 0.5}, {"Data", 56 + 0.5}, {"Vendedor", 80 + 0.5}}},
        {2, {{"Nº", 3 + 0.5}, {"Cliente", 101 + 0.5}}},
    };
    for (auto& c : casos) {
        report::Document doc;
        std::vector<LinhaPdf> l;
        Marco(c.agrupar, &doc, &l);
        if (l.empty()) return;
        const QString pdf = dir.filePath("cab.pdf");
        ASSERT_TRUE(report::ExportPdf(doc, pdf).ok());
        std::vector<Word> w;
        ASSERT_TRUE(ReadWords(pdf, &w));
        auto acha = [&](const QString& t, double y) -> const Word* {
            for (const Word& x : w)
                if (x.page == 0 && x.text == t && std::abs(x.rect_mm.top() - y) < 2.0) return &x;
            return nullptr;
        };
        // Text tops lie up to 1.5 mm below their box's top.
        const Word* rel = acha(QString::fromUtf8("Relatório"), 10 + 3 + 0.8);
        ASSERT_NE(rel, nullptr) << c.agrupar;
        EXPECT_NEAR(rel->rect_mm.left(), 10 + 4 + 0.5, 1.0);
        // The title runs up to the date's box, so the PDF words may merge
        // there: the date's box is checked in the laid-out page.
        bool data = false;
        for (const auto& it : doc.pages[0].items)
            if (it.kind == report::PageItem::Kind::kText && it.lines.value(0) == "Data : 02/04/2026") {
                data = true;
                EXPECT_NEAR(it.rect.left(), 10 + 103, 0.01);
                EXPECT_NEAR(it.rect.top(), 10 + 3, 0.01);
                EXPECT_TRUE(it.font.bold);
            }
        EXPECT_TRUE(data) << c.agrupar;
        const Word* pag = acha(QString::fromUtf8("Pág..:"), 10 + 3 + 0.8);
        ASSERT_NE(pag, nullptr);
        const Word* um = acha("1", 10 + 3 + 0.8);
        ASSERT_NE(um, nullptr);
        EXPECT_NEAR(um->rect_mm.right(), 10 + 187 - 0.5, 1.0);
        const Word* emp = acha("Empresa", 10 + 10 + 0.8);
        ASSERT_NE(emp, nullptr);
        EXPECT_NEAR(emp->rect_mm.left(), 10 + 4 + 0.5, 1.0);
        EXPECT_GE(Acha(l, "Empresa : " + valores.Get("EMPRESA").ToString()), 0);
        for (auto& [t, x] : c.titulos) {
            const Word* h = acha(QString::fromUtf8(t), 10 + 17 + 0.8);
            ASSERT_NE(h, nullptr) << c.agrupar << " " << t;
            EXPECT_NEAR(h->rect_mm.left(), 10 + x, 1.0) << c.agrupar << " " << t;
        }
        const Word* total = acha("Total", 10 + 17 + 0.8);
        ASSERT_NE(total, nullptr);
        EXPECT_NEAR(total->rect_mm.right(), 10 + 187 - 0.5, 1.0);
        // The first line after the header starts below the 27 mm header.
        const int ativas = Acha(l, "Notas Fiscais");
        ASSERT_GE(ativas, 0);
        EXPECT_GE(l[ativas].top, 10 + 27 - 0.2);
        EXPECT_LE(l[ativas].top, 10 + 27 + 1.5);
    }
}

// "Cliente": customer blocks inside the cancellation blocks.
TEST_F(ListagensFixture, ByCustomerBlocks) {
    report::Document doc;
    std::vector<LinhaPdf> l;
    Marco(1, &doc, &l);
    if (l.empty()) return;
    const QString todas = Juntas(l);
    // Customer "    7" has RPS 343 (3.565,00) and 349 (16.100,00).
    const int c7 = Acha(l, "Cliente : 7 - ", 0, true);
    ASSERT_GE(c7, 0) << todas.toStdString();
    EXPECT_NEAR(l[c7].left, 10 + 12 + 0.5, 1.0);
    EXPECT_TRUE(l[c7 + 1].text.startsWith("000343 03/03/2026 " + kV1)) << todas.toStdString();
    EXPECT_TRUE(l[c7 + 2].text.startsWith("000349 11/03/2026 " + kV1)) << todas.toStdString();
    EXPECT_TRUE(l[c7 + 3].text.startsWith("Total do 7 - ")) << todas.toStdString();
    EXPECT_TRUE(l[c7 + 3].text.endsWith(" : R$ 19.665,00")) << todas.toStdString();
    // Customer " 1500" has active RPS 353 and cancelled RPS 344: two blocks.
    EXPECT_EQ(Conta(l, "Cliente : 1500 - ", true), 2) << todas.toStdString();
    const int canceladas = Acha(l, "Notas Fiscais Canceladas");
    ASSERT_GT(canceladas, 0);
    EXPECT_TRUE(l[canceladas + 1].text.startsWith("Cliente : 1500 - ")) << todas.toStdString();
    EXPECT_EQ(Conta(l, "Vendedor :", true), 0);
    EXPECT_EQ(l.back().text, "Total Geral : R$ 41.843,00");
}

// "Nenhum": only the cancellation blocks.
TEST_F(ListagensFixture, NoGroupingHasNoInnerBlocks) {
    report::Document doc;
    std::vector<LinhaPdf> l;
    Marco(2, &doc, &l);
    if (l.empty()) return;
    const QString todas = Juntas(l);
    EXPECT_EQ(Conta(l, "Vendedor :", true), 0) << todas.toStdString();
    EXPECT_EQ(Conta(l, "Cliente :", true), 0) << todas.toStdString();
    EXPECT_EQ(Conta(l, "Total do ", true), 0) << todas.toStdString();
    const int ativas = Acha(l, "Notas Fiscais");
    const int total_ativas = Acha(l, "Total Geral Notas Fiscais : R$ 41.023,00");
    const int canceladas = Acha(l, "Notas Fiscais Canceladas");
    const int total_canc = Acha(l, "Total Geral Notas Fiscais Canceladas : R$ 820,00");
    const int geral = Acha(l, "Total Geral : R$ 41.843,00");
    ASSERT_GE(ativas, 0) << todas.toStdString();
    EXPECT_EQ(total_ativas, ativas + 13);  // 12 active rows in between
    EXPECT_EQ(canceladas, total_ativas + 1);
    EXPECT_EQ(total_canc, canceladas + 2);
    EXPECT_EQ(geral, total_canc + 1);
    // The row of RPS 344 carries salesperson and customer.
    EXPECT_TRUE(l[canceladas + 1].text.startsWith("000344 04/03/2026 " + kV3 + " 1500 - ")) << todas.toStdString();
    // The first column starts at 2 mm.
    const LinhaPdf& r = l[ativas + 1];
    EXPECT_NEAR(r.left, 10 + 2 + 0.5, 1.0);
}

// Odd rows have the sky-blue background across the columns.
TEST_F(ListagensFixture, OddRowsFilledAcrossTheColumns) {
    struct {
        int agrupar;
        double x;
        int linhas_impares;  // odd rows within the innermost blocks
    } casos[] = {
        {0, 28, 3 + 2 + 2 + 1},
        {2, 2, 6 + 1},
    };
    for (auto& c : casos) {
        report::Document doc;
        std::vector<LinhaPdf> l;
        Marco(c.agrupar, &doc, &l);
        int largas = 0;
        for (const auto& it : doc.pages[0].items)
            if (it.kind == report::PageItem::Kind::kFill && it.color == QColor(166, 202, 240) &&
                std::abs(it.rect.left() - (10 + c.x)) < 0.01 && std::abs(it.rect.right() - (10 + 187)) < 0.01 &&
                std::abs(it.rect.height() - 5) < 0.01)
                ++largas;
        EXPECT_EQ(largas, c.linhas_impares) << c.agrupar;
    }
}

// Flags other than "S" that differ make blocks of their own, all headed
// "Notas Fiscais"; the page number counts across the whole listing.
TEST_F(ListagensFixture, FlagsOtherThanSAndPageNumbers) {
    report::MemoryDataSource rows({"no_reg", "data_nf", "nf_can", "cliente", "vendedor", "vrtotal_nf"});
    auto linha = [&](int n, const char* flag, double v) {
        rows.AddRow({report::ReportValue::Text(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))),
                     report::ReportValue::Date(QDate(2026, 3, 2)), report::ReportValue::Text(flag),
                     report::ReportValue::Text("  100 - CLIENTE"), report::ReportValue::Text(kV1),
                     report::ReportValue::Number(v)});
    };
    // 60 + 60 + 2 rows: three pages at least.
    int n = 1;
    for (int i = 0; i < 60; ++i) linha(n++, "", 10);
    for (int i = 0; i < 60; ++i) linha(n++, "N", 1);
    linha(n++, "S", 1000.5);
    linha(n++, "S", 0.25);
    report::Document doc;
    ASSERT_TRUE(report::ReportEngine::Build(LayoutListagem(2), &rows, valores, QDate(2026, 4, 2), &doc).ok());
    ASSERT_GE(doc.pages.size(), 3u);
    std::vector<LinhaPdf> l;
    Pdf(doc, &l);
    if (l.empty()) return;
    const QString todas = Juntas(l);
    EXPECT_EQ(Conta(l, "Notas Fiscais"), 2) << todas.toStdString();
    EXPECT_EQ(Conta(l, "Notas Fiscais Canceladas"), 1);
    EXPECT_GE(Acha(l, "Total Geral Notas Fiscais : R$ 600,00"), 0) << todas.toStdString();
    EXPECT_GT(Acha(l, "Total Geral Notas Fiscais : R$ 60,00"), Acha(l, "Total Geral Notas Fiscais : R$ 600,00"));
    EXPECT_GE(Acha(l, "Total Geral Notas Fiscais Canceladas : R$ 1.000,75"), 0);
    EXPECT_EQ(l.back().text, "Total Geral : R$ 1.660,75");
    // Each page shows its own number, from 1, in the header.
    for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
        bool achou = false;
        for (const LinhaPdf& x : l)
            if (x.page == p && x.text.startsWith(QString::fromUtf8("Relatório")))
                achou = x.text.endsWith(QString::fromUtf8("Pág..: %1").arg(p + 1));
        EXPECT_TRUE(achou) << p << "\n" << todas.toStdString();
    }
}

}  // namespace
}  // namespace zv
