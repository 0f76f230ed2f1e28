// The laser RPS document and the mirror, laid out from the fixture
// company's statements and checked in the PDF where the layout puts them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <set>

#include "sessao/dados_empresa.h"
#include "data/sql/query.h"
#include "printing/documentos_notas.h"
#include "printing/eEstenso.h"
#include "printing/instrucoes_notas.h"
#include "printing/layouts_rps.h"
#include "printing/report/report_data.h"
#include "printing/report/report_paint.h"
#include "tests/printing/pdf_words.h"
#include "tests/printing/report_test_util.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using test::Find;
using test::ReadWords;
using test::Word;

TEST(cpfCnpjTomador, FormatsByLength) {
    struct {
        const char *doc, *esperado;
    } casos[] = {
        {"12345678000195", "12.345.678/0001-95"},
        {"12345678909", "123.456.789-09"},
        {"", "..-"},
    };
    for (auto& c : casos) EXPECT_EQ(cpfCnpjTomador(c.doc), QString::fromUtf8(c.esperado));
    EXPECT_EQ(FormataCnpj("07354812000184"), "07.354.812/0001-84");
    EXPECT_EQ(StatusNota("S"), " C  A  N  C  E  L  A  D  A");
    EXPECT_EQ(StatusNota("N"), "");
}

class LayoutsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LeDadosEmpresa(test::FixtureDir().string(), &empresa).ok());
        valores = ValoresEmpresa(empresa);
    }
    // The laser document of RPS `numero` written to a PDF and read back.
    void Laser(const std::string& numero, report::Document* doc, std::vector<Word>* words) {
        EstadoNotasServicos e;
        e.numero = numero;
        std::string sql;
        ASSERT_TRUE(SqlRelNotaServico(e, {}, "SINF001", &sql).ok());
        sql::Query q(test::FixtureDir().string());
        Status s = AbreRelNotaServico(sql, &q);
        ASSERT_TRUE(s.ok()) << s.message();
        valores.SetText("StatusNota", "");
        s = DocumentoRpsLaser(q.result(), valores, QDate(2026, 4, 2), doc);
        ASSERT_TRUE(s.ok()) << s.message();
        Pdf(*doc, words);
    }
    void Pdf(const report::Document& doc, std::vector<Word>* words) {
        static int n = 0;
        const QString pasta = qEnvironmentVariable("ZV_MANTER_PDF");
        const QString pdf = pasta.isEmpty() ? dir.filePath("doc.pdf")
                                            : QStringLiteral("%1/doc%2.pdf").arg(pasta).arg(++n);
        ASSERT_TRUE(report::ExportPdf(doc, pdf).ok());
        if (!ReadWords(pdf, words)) GTEST_SKIP() << "pdftotext is not installed";
    }
    DadosEmpresa empresa;
    report::ReportValues valores;
    QTemporaryDir dir;
};

// The word's left edge and top lie within 1 mm of (x, y) plus what the
// glyphs leave free above them (at most 1.5 mm for these sizes).
// Of the words reading `text`, the one lowest on page 0 (or furthest right).
const Word* Ultima(const std::vector<Word>& w, const QString& text, bool por_direita = false) {
    const Word* r = nullptr;
    for (const Word& x : w)
        if (x.text == text && x.page == 0 &&
            (!r || (por_direita ? x.rect_mm.right() > r->rect_mm.right() : x.rect_mm.top() > r->rect_mm.top())))
            r = &x;
    return r;
}

void Perto(const Word* w, double x, double y, const char* o_que) {
    ASSERT_NE(w, nullptr) << o_que;
    EXPECT_NEAR(w->rect_mm.left(), x, 1.0) << o_que;
    EXPECT_GE(w->rect_mm.top(), y - 1.0) << o_que;
    EXPECT_LE(w->rect_mm.top(), y + 1.5) << o_que;
}

TEST_F(LayoutsFixture, LaserRpsElementsWhereTheLayoutPutsThem) {
    report::Document doc;
    std::vector<Word> w;
    Laser("1", &doc, &w);
    ASSERT_EQ(doc.pages.size(), 1u);
    // Page margin 10 mm; the header band starts at the top margin.
    // "RPS: 000341" box at x 150, y 22, 40.5 wide, centred.
    const Word* rps = nullptr;
    for (const Word& x : w)
        if (x.text == "RPS:" && x.rect_mm.top() > 30) rps = &x;
    ASSERT_NE(rps, nullptr);
    EXPECT_NEAR(rps->rect_mm.top(), 10 + 22 + 0.8, 1.0);
    const Word* num = nullptr;
    for (const Word& x : w)
        if (x.text == "000341" && std::abs(x.rect_mm.top() - rps->rect_mm.top()) < 0.5) num = &x;
    ASSERT_NE(num, nullptr);
    // Centred in 160 .. 200.5 mm of the page.
    EXPECT_NEAR((rps->rect_mm.left() + num->rect_mm.right()) / 2, 10 + 150 + 40.5 / 2, 1.0);
    // Title centred on 0.5 .. 150 at y 27, 14 pt.
    const Word* recibo = Find(w, "RECIBO");
    const Word* rps_t = nullptr;
    for (const Word& x : w)
        if (x.text == "RPS" && std::abs(x.rect_mm.top() - recibo->rect_mm.top()) < 0.5) rps_t = &x;
    ASSERT_NE(rps_t, nullptr);
    EXPECT_NEAR((recibo->rect_mm.left() + rps_t->rect_mm.right()) / 2, 10 + 0.5 + 149.5 / 2, 1.0);
    EXPECT_NEAR(recibo->rect_mm.top(), 10 + 27 + 0.8, 1.0);
    // Customer document formatted, at x 41, y 63.
    Perto(Find(w, "12.345.678/0001-95"), 10 + 41 + 0.5, 10 + 63, "CNPJ do tomador");
    // Company CNPJ in the 14-digit form at x 41, y 41.
    Perto(Find(w, "07.354.812/0001-84"), 10 + 41 + 0.5, 10 + 41, "CNPJ da empresa");
    // The footer total: right-aligned, ending at 145.5 + 41 - 0.5 mm.
    const Word* total = Ultima(w, "1.770,00");  // also in the instalments
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->rect_mm.right(), 10 + 145.5 + 41 - 0.5, 1.0);
    // The footer follows the header (100.5) and three rows of 4.5 mm at least.
    EXPECT_GT(total->rect_mm.top(), 10 + 100.5 + 3 * 4.5);
    const Word* val = Find(w, "VALOR");
    ASSERT_NE(val, nullptr);
    EXPECT_NEAR(val->rect_mm.left(), 10 + 98.5 + 0.5, 1.0);
}

TEST_F(LayoutsFixture, InstalmentsTextAtItsPlace) {
    report::Document doc;
    std::vector<Word> w;
    Laser("2", &doc, &w);
    Perto(Find(w, "000342/1"), 10 + 23 + 0.5, 10 + 83.5, "primeira duplicata");
    Perto(Find(w, "123.456.789-09"), 10 + 41 + 0.5, 10 + 63, "CPF do tomador");
}

TEST_F(LayoutsFixture, FortyLinesRepeatTheHeaderAndEndWithTheFooter) {
    report::Document doc;
    std::vector<Word> w;
    Laser("9", &doc, &w);
    ASSERT_EQ(doc.pages.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        EXPECT_NE(Find(w, "RECIBO", page), nullptr) << page;
        EXPECT_NE(Find(w, "DESCRIÇÃO", page), nullptr) << page;
    }
    EXPECT_EQ(Find(w, "INFORMAÇÕES", 0), nullptr);
    EXPECT_NE(Find(w, "INFORMAÇÕES", 1), nullptr);
    EXPECT_NE(Find(w, "16.100,00", 1), nullptr);
}

TEST_F(LayoutsFixture, APeriodPrintGivesEachRpsItsOwnPages) {
    // 2 March 2026 holds RPS 1 (000341, 3 lines) and RPS 2 (000342, 2 lines).
    EstadoNotasServicos e;
    e.pesquisa = EstadoNotasServicos::kPeriodo;
    e.dataIni = Date::FromYmd(2026, 3, 2);
    e.dataFim = Date::FromYmd(2026, 3, 2);
    std::string sql;
    ASSERT_TRUE(SqlRelNotaServico(e, {}, "SINF001", &sql).ok());
    sql::Query q(test::FixtureDir().string());
    Status s = AbreRelNotaServico(sql, &q);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(q.RecordCount(), 5u);
    valores.SetText("StatusNota", "");
    report::Document doc;
    s = DocumentoRpsLaser(q.result(), valores, QDate(2026, 4, 2), &doc);
    ASSERT_TRUE(s.ok()) << s.message();
    std::vector<Word> words;
    Pdf(doc, &words);
    // Each page shows one RPS number, never the other's.
    std::map<int, std::set<QString>> numbers;
    for (const Word& w : words)
        if (w.text == "000341" || w.text == "000342") numbers[w.page].insert(w.text);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], std::set<QString>{"000341"});
    EXPECT_EQ(numbers[1], std::set<QString>{"000342"});
}

TEST_F(LayoutsFixture, CancelledRpsCarriesTheMarkOnEveryPage) {
    // RPS 4 is cancelled and its lines are deleted in the fixture, so the
    // rows come from memory, as the SINF019 statement returns them.
    report::MemoryDataSource rows({"numReg", "NO_REG", "CODITEM", "DESCRICAO", "COMPL", "QTDE", "VALOR",
                                   "DESCONTO", "VrVendItem", "VRTOTAL_NF", "DATA_NF", "NOME_CLI", "nf_can",
                                   "CGC_CLI", "END_CLI", "NRO_CLI", "BAIRRO_CLI", "CEP_CLI", "CIDADE_CLI",
                                   "ESTADO_CLI", "EMAIL", "FONE_CLI", "CODIGO_CPG", "NOME_CPG", "faturas"});
    using report::ReportValue;
    for (int i = 0; i < 45; ++i)
        rows.AddRow({ReportValue::Number(4), ReportValue::Text("000344"), ReportValue::Text("1"),
                     ReportValue::Text("RECAPAGEM"), ReportValue::Text(""), ReportValue::Number(1),
                     ReportValue::Number(10), ReportValue::Number(0), ReportValue::Number(10),
                     ReportValue::Number(450), ReportValue::Date(QDate(2026, 3, 4)), ReportValue::Text("COOP"),
                     ReportValue::Text("S"), ReportValue::Text("21436587000156")});
    valores.SetText("StatusNota", StatusNota("S"));
    report::Document doc;
    ASSERT_TRUE(report::ReportEngine::Build(report::ReportLayout{{PaginaRpsLaser()}}, &rows, valores,
                                            QDate(2026, 4, 2), &doc)
                    .ok());
    ASSERT_EQ(doc.pages.size(), 2u);
    for (const auto& page : doc.pages) {
        const report::PageItem* marca = report::testing::FindText(page, "C  A  N  C  E  L  A  D  A");
        ASSERT_NE(marca, nullptr);
        EXPECT_DOUBLE_EQ(marca->rotation_deg, 31);
    }
    std::vector<Word> w;
    Pdf(doc, &w);
    int letras_c = 0;
    for (const Word& x : w) letras_c += x.text == "C" ? 1 : 0;
    EXPECT_GE(letras_c, 4);  // two C in the mark on each of the two pages
}

TEST_F(LayoutsFixture, MirrorOfRpsEight) {
    EstadoNotasServicos e;
    e.numero = "8";
    std::string sql;
    ASSERT_TRUE(SqlFormContinuo(e, {}, &sql).ok());
    sql::Query q(test::FixtureDir().string());
    TValorPorExtenso extenso;
    Status s = AbreFormContinuo(sql, &extenso, &q);
    ASSERT_TRUE(s.ok()) << s.message();
    report::Document doc;
    s = DocumentoEspelho(q.result(), valores, QDate(2026, 4, 2), &doc);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<Word> w;
    Pdf(doc, &w);
    // Margins: 5 mm left, 10 mm top. "Faturas" at x 2, y 29.5.
    Perto(Find(w, "Faturas"), 5 + 2 + 0.5, 10 + 29.5, "Faturas");
    Perto(Find(w, "Dados"), 5 + 2 + 0.5, 297 - 10 - 51 + 15, "Dados Adicionais");
    // The total in the page footer, money format.
    const Word* total = Ultima(w, "8.665,00", true);  // base, then total
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->rect_mm.right(), 5 + 163 + 32 - 0.5, 1.0);
    EXPECT_NE(Find(w, "OITO"), nullptr);
}

}  // namespace
}  // namespace zv
