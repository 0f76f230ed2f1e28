#include "printing/matricial/documento_grade.h"
#include "printing/matricial/formularios.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/sql/query.h"
#include "data/sql/result/result_set.h"
#include "printing/documentos_notas.h"
#include "printing/eEstenso.h"
#include "printing/impressao_notas.h"
#include "printing/instrucoes_notas.h"
#include "printing/matricial/grade.h"
#include "tests/testutil.h"

namespace zv::matricial {
namespace {

// The text in the printable area at (linha, coluna), `largura` wide.
QString Celulas(const Formulario& f, int linha, int coluna, int largura) {
    return f.linhas.at(linha + 1).mid(coluna + 1, largura);
}

bool FormularioContem(const Formulario& f, const QString& s) {
    for (const QString& l : f.linhas)
        if (l.contains(s)) return true;
    return false;
}

// Opens the continuous-form statement of the fixture company for the RPS
// with record number `numero` (or for a range when `de`/`ate` are given).
class Fixture : public ::testing::Test {
protected:
    void Abre(const std::string& numero, const std::string& de = "", const std::string& ate = "") {
        EstadoNotasServicos e;
        e.numero = numero;
        ParametrosNotas p{};
        if (!de.empty()) {
            p[1] = de;
            p[2] = ate;
            p[3] = "S";
        }
        std::string sql;
        ASSERT_TRUE(SqlFormContinuo(e, p, &sql).ok());
        q_ = std::make_unique<sql::Query>(test::FixtureDir().string());
        Status s = AbreFormContinuo(sql, &extenso_, q_.get());
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_GT(q_->result()->RowCount(), 0u);
    }
    std::vector<Formulario> Forms(int modelo) {
        std::vector<Formulario> f;
        Status s = MontaFormularios(q_->result(), modelo, &f);
        EXPECT_TRUE(s.ok()) << s.message();
        return f;
    }
    QString Txt(const char* coluna) {
        std::string t;
        EXPECT_TRUE(q_->result()->AsText(coluna, &t).ok()) << coluna;
        return QString::fromStdString(t);
    }
    double Num(const char* coluna) {
        double v = 0;
        EXPECT_TRUE(q_->result()->AsFloat(coluna, &v).ok()) << coluna;
        return v;
    }
    QString Data(const char* coluna) {
        Date d;
        EXPECT_TRUE(q_->result()->AsDate(coluna, &d).ok()) << coluna;
        return QString::fromStdString(d.ToBr());
    }

    TValorPorExtenso extenso_;
    std::unique_ptr<sql::Query> q_;
};

struct Esperado {
    int linha, coluna, largura;
    Alinhamento al;
    QString texto;
};

void Confere(const Formulario& f, const Esperado& e, const char* nome) {
    QString t = e.texto;
    while (t.endsWith(' ')) t.chop(1);
    if (e.al != Alinhamento::kEsquerda) t = t.trimmed();
    t = t.left(e.largura);
    QString celulas = Celulas(f, e.linha, e.coluna, e.largura);
    QString esperado = QString(e.largura, ' ');
    int desloc = e.al == Alinhamento::kEsquerda ? 0
                 : e.al == Alinhamento::kDireita ? e.largura - static_cast<int>(t.size())
                                                 : (e.largura - static_cast<int>(t.size())) / 2;
    esperado.replace(desloc, t.size(), t);
    EXPECT_EQ(celulas, esperado) << nome << " at " << e.linha << "/" << e.coluna;
    // Nothing spills into the cells just left of the box.
    if (e.coluna > 0) {
        EXPECT_EQ(Celulas(f, e.linha, e.coluna - 1, 1), QString(" ")) << nome;
    }
}

TEST_F(Fixture, ModelTwoFieldByField) {
    Abre("8");
    auto f = Forms(2);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].linhas.size(), 88u);
    EXPECT_EQ(f[0].linhas[0].size(), 139);
    const QStringList dup1 = QuebraLinhas(Txt("DUP1"), 20);
    const QStringList dup5 = QuebraLinhas(Txt("DUP5"), 19);
    const QStringList extenso = QuebraLinhas(Txt("VR_EXTENSO"), 107);
    ASSERT_FALSE(Txt("DUP5").isEmpty());
    const std::map<const char*, Esperado> campos = {
        {"RPS number", {1, 117, 9, Alinhamento::kEsquerda, Txt("CODIGO_NF")}},
        {"nature", {6, 0, 42, Alinhamento::kEsquerda, Txt("CODIGO_TM") + " - " + Txt("DESC_TM")}},
        {"CFOP", {6, 44, 10, Alinhamento::kEsquerda, Txt("CFOP")}},
        {"customer", {9, 0, 78, Alinhamento::kEsquerda, Txt("NOME_CLI")}},
        {"document", {9, 81, 26, Alinhamento::kEsquerda, Txt("CNPJ_CPF")}},
        {"issue date", {9, 116, 11, Alinhamento::kCentro, Data("DATA_NF")}},
        {"address", {11, 0, 64, Alinhamento::kEsquerda, Txt("END_CLI")}},
        {"district", {11, 66, 16, Alinhamento::kEsquerda, Txt("BAIRRO_CLI")}},
        {"postcode", {11, 96, 15, Alinhamento::kEsquerda, Txt("CEP_CLI")}},
        {"exit date", {11, 116, 11, Alinhamento::kCentro, Data("DT_SAI")}},
        {"city", {13, 0, 49, Alinhamento::kEsquerda, Txt("CIDADE_CLI")}},
        {"phone", {13, 51, 23, Alinhamento::kEsquerda, Txt("FONE_FAX")}},
        {"state", {13, 75, 3, Alinhamento::kEsquerda, Txt("ESTADO_CLI")}},
        {"registration", {13, 81, 29, Alinhamento::kEsquerda, Txt("INSEST_CLI")}},
        {"instalment 1", {16, 19, 20, Alinhamento::kCentro, dup1.value(0)}},
        {"instalment 5", {16, 107, 19, Alinhamento::kCentro, dup5.value(0)}},
        {"discount caption", {56, 19, 49, Alinhamento::kEsquerda, "DESCONTOS CONCEDIDO"}},
        {"discount", {56, 106, 21, Alinhamento::kDireita, FormataN(Num("VR_DESC"))}},
        {"services", {58, 0, 22, Alinhamento::kDireita, Num("VR_SERVICO") ? FormataN(Num("VR_SERVICO")) : ""}},
        {"retreading", {58, 25, 20, Alinhamento::kDireita, Num("VR_REFORMA") ? FormataN(Num("VR_REFORMA")) : ""}},
        {"others (zero)", {58, 51, 17, Alinhamento::kDireita, ""}},
        {"total", {58, 112, 15, Alinhamento::kDireita, "8.665,00"}},
        {"RPS number below", {81, 117, 9, Alinhamento::kEsquerda, Txt("CODIGO_NF")}},
        {"item code", {24, 0, 7, Alinhamento::kEsquerda, Txt("CODITEM")}},
        {"unit", {24, 71, 5, Alinhamento::kCentro, Txt("UNIDADE")}},
        {"quantity", {24, 78, 6, Alinhamento::kDireita, FormataN(Num("QTDE"))}},
        {"unit value", {24, 89, 9, Alinhamento::kDireita, FormataN(Num("VALOR"))}},
        {"line total", {24, 114, 13, Alinhamento::kDireita, FormataN(Num("VR_TOTAL"))}},
    };
    for (const auto& [nome, e] : campos) Confere(f[0], e, nome);
    EXPECT_TRUE(Celulas(f[0], 24, 10, 59).startsWith(Txt("DESCRICAO")));
    // The amount in words, then one blank and "#" to the end of its box.
    EXPECT_TRUE(Celulas(f[0], 19, 19, 107).startsWith(extenso.value(0).left(20)));
    EXPECT_EQ(Celulas(f[0], 21, 19 + 107 - 3, 3), QString("###"));
    EXPECT_EQ(Celulas(f[0], 21, 19 + 107, 1), QString(" "));
    // Additional data: the remarks with line breaks, 9 lines from line 68.
    const QStringList obs = QuebraLinhas(Txt("OBSadd"), 68);
    for (int i = 0; i < obs.size() && i < 9; ++i)
        EXPECT_EQ(Celulas(f[0], 68 + i, 0, 68).trimmed(), obs[i].trimmed()) << i;
    // Lines of the margin stay blank.
    EXPECT_TRUE(f[0].linhas.front().trimmed().isEmpty());
    EXPECT_TRUE(f[0].linhas.back().trimmed().isEmpty());
    for (const QString& l : f[0].linhas) EXPECT_EQ(l[0], ' ');
}

// Models 3 to 6 on RPS 8, field by field.
TEST_F(Fixture, ModelsThreeToSixFieldByField) {
    Abre("8");
    const auto L = Alinhamento::kEsquerda, C = Alinhamento::kCentro, R = Alinhamento::kDireita;
    const QString nf = Txt("CODIGO_NF"), cli = Txt("NOME_CLI"), doc = Txt("CNPJ_CPF"), data = Data("DATA_NF"),
                  end = Txt("END_CLI"), bairro = Txt("BAIRRO_CLI"), cep = Txt("CEP_CLI"),
                  cidade = Txt("CIDADE_CLI"), fone = Txt("FONE_FAX"), uf = Txt("ESTADO_CLI"),
                  ie = Txt("INSEST_CLI"), total = FormataN(Num("VRTOTAL_NF")), desc = FormataN(Num("VR_DESC")),
                  qtde = FormataN(Num("QTDE")), valor = FormataN(Num("VALOR")),
                  vr_total = FormataN(Num("VR_TOTAL")), item = Txt("CODITEM"), un = Txt("UNIDADE"),
                  serv = FormataN(Num("VR_SERVICO")), iss = FormataN(Num("VRISS_NF")),
                  base = FormataN(Num("BASECAL_NF"));
    auto dup = [&](const char* c, int w) { return QuebraLinhas(Txt(c), w).value(0); };
    struct Caso {
        int modelo;
        std::vector<std::pair<const char*, Esperado>> campos;
    } casos[] = {
        {3,
         {{"RPS", {1, 117, 9, L, nf}},        {"customer", {9, 0, 80, L, cli}},
          {"document", {9, 81, 26, L, doc}},  {"date", {9, 116, 11, C, data}},
          {"address", {11, 0, 64, L, end}},   {"district", {11, 66, 16, L, bairro}},
          {"postcode", {11, 96, 15, L, cep}}, {"city", {13, 0, 49, L, cidade}},
          {"phone", {13, 51, 23, L, fone}},   {"state", {13, 76, 3, L, uf}},
          {"reg", {13, 81, 29, L, ie}},       {"dup4", {16, 86, 20, C, dup("DUP4", 20)}},
          {"discount", {51, 106, 21, R, desc}}, {"base", {53, 73, 14, R, base}},
          {"iss", {53, 88, 11, R, iss}},      {"item", {31, 0, 8, R, item}},
          {"unit", {31, 72, 5, C, un}},       {"qty", {31, 78, 6, R, qtde}},
          {"value", {31, 90, 9, R, valor}},   {"line total", {31, 114, 13, R, vr_total}}}},
        {4,
         {{"customer", {10, 8, 75, L, cli}},  {"document", {13, 8, 26, L, doc}},
          {"date", {8, 99, 11, C, data}},     {"address", {11, 8, 60, L, end}},
          {"district", {11, 69, 16, L, bairro}}, {"postcode", {11, 92, 20, L, "CEP.: " + cep}},
          {"city", {12, 8, 45, L, cidade}},   {"phone", {12, 54, 23, L, fone}},
          {"state", {12, 113, 3, L, uf}},     {"reg", {13, 80, 29, L, ie}},
          {"dup1", {16, 20, 20, C, dup("DUP1", 20)}}, {"dup4", {16, 87, 20, C, dup("DUP4", 20)}},
          {"caption", {35, 15, 49, L, "DESCONTOS CONCEDIDO"}}, {"discount", {35, 92, 21, R, desc}},
          {"services", {38, 91, 22, R, serv}}, {"iss", {40, 26, 11, R, iss}},
          {"total", {40, 98, 15, R, total}},  {"item", {22, 0, 6, R, item}},
          {"unit", {22, 69, 5, C, un}},       {"qty", {22, 74, 6, R, qtde}},
          {"value", {22, 86, 9, R, valor}},   {"line total", {22, 105, 13, R, vr_total}}}},
        {5,
         {{"RPS", {1, 118, 9, L, nf}},        {"customer", {9, 1, 80, L, cli}},
          {"document", {9, 82, 26, L, doc}},  {"date", {9, 117, 11, C, data}},
          {"address", {11, 1, 64, L, end}},   {"district", {11, 67, 16, L, bairro}},
          {"postcode", {11, 97, 15, L, cep}}, {"city", {13, 1, 49, L, cidade}},
          {"phone", {13, 52, 23, L, fone}},   {"state", {13, 77, 3, L, uf}},
          {"reg", {13, 82, 29, L, ie}},       {"dup5", {16, 108, 19, C, dup("DUP5", 19)}},
          {"caption", {63, 19, 49, L, "DESCONTOS"}}, {"discount", {63, 106, 21, R, desc}},
          {"base", {65, 8, 14, R, base}},     {"iss", {65, 56, 11, R, iss}},
          {"total", {65, 112, 15, R, total}}, {"RPS below", {81, 119, 9, L, nf}},
          {"item", {24, 0, 8, R, item}},      {"unit", {24, 72, 5, C, un}},
          {"qty", {24, 78, 6, R, qtde}},      {"value", {24, 90, 9, R, valor}},
          {"line total", {24, 114, 13, R, vr_total}}}},
        {6,
         {{"RPS", {1, 108, 10, L, nf}},       {"customer", {5, 8, 42, L, cli}},
          {"document", {8, 8, 21, L, doc}},   {"date", {4, 84, 11, L, data}},
          {"address", {6, 8, 46, L, end}},    {"district", {7, 8, 22, L, bairro}},
          {"postcode", {6, 113, 14, L, cep}}, {"city", {7, 77, 22, L, cidade}},
          {"state", {7, 126, 3, L, uf}},      {"reg", {8, 83, 13, L, ie}},
          {"services", {25, 102, 11, R, serv}}, {"iss", {23, 120, 10, R, iss}},
          {"total", {25, 120, 10, R, total}}, {"RPS below", {30, 112, 10, C, nf}},
          {"qty", {11, 1, 5, L, qtde}},       {"value", {11, 104, 9, R, valor}},
          {"line total", {11, 117, 10, R, vr_total}},
          {"code and description", {11, 9, 94, L, item.trimmed() + "  -  " + Txt("DESCRICAO").trimmed()}}}},
    };
    for (const Caso& c : casos) {
        auto f = Forms(c.modelo);
        ASSERT_EQ(f.size(), 1u) << c.modelo;
        const TamanhoFormulario t = Tamanho(c.modelo);
        ASSERT_EQ(f[0].linhas.size(), static_cast<size_t>(t.linhas));
        for (const auto& [nome, e] : c.campos) {
            SCOPED_TRACE(c.modelo);
            Confere(f[0], e, nome);
        }
    }
}

TEST_F(Fixture, ModelTwoFortyLinesFixture) {
    // RPS 9: 40 lines; two of every three (description and complement of
    // 61 characters) take two lines of the 59-column box.
    Abre("9");
    ASSERT_EQ(q_->result()->RowCount(), 40u);
    auto f = Forms(2);
    ASSERT_EQ(f.size(), 3u);
    const int esperado[] = {19, 19, 2};
    for (int k = 0; k < 3; ++k) {
        int servicos = 0;
        for (int linha = 24; linha < 56; ++linha)
            if (!Celulas(f[k], linha, 0, 7).trimmed().isEmpty()) ++servicos;
        EXPECT_EQ(servicos, esperado[k]) << k;
        EXPECT_EQ(Celulas(f[k], 1, 117, 9).trimmed(), QString("000349")) << k;
        EXPECT_EQ(Celulas(f[k], 9, 0, 78).trimmed(), Txt("NOME_CLI").trimmed()) << k;
        EXPECT_EQ(Celulas(f[k], 56, 19, 19), QString("DESCONTOS CONCEDIDO")) << k;
        EXPECT_EQ(Celulas(f[k], 58, 112, 15).trimmed(), QString("16.100,00")) << k;
        EXPECT_EQ(Celulas(f[k], 81, 117, 9).trimmed(), QString("000349")) << k;
    }
    // Model 6 takes one line per service line: 5 forms of 8.
    EXPECT_EQ(Forms(6).size(), 5u);
}

TEST_F(Fixture, ModelThreePrintsTheMarkAndTheEightZeros) {
    for (const char* rps : {"1", "8"}) {
        Abre(rps);
        auto f = Forms(3);
        ASSERT_EQ(f.size(), 1u) << rps;
        EXPECT_EQ(Celulas(f[0], 1, 84, 2), QString("X ")) << rps;
        for (int linha : {56, 58})
            for (int coluna : {7, 44, 70, 101})
                EXPECT_EQ(Celulas(f[0], linha, coluna, 6), QString("  0.00")) << linha << "/" << coluna;
        const QString total = FormataN(Num("VRTOTAL_NF"));
        EXPECT_EQ(Celulas(f[0], 53, 112, 15).trimmed(), total);
        EXPECT_EQ(Celulas(f[0], 58, 114, 10).trimmed(), total);
        EXPECT_EQ(Celulas(f[0], 51, 19, 9), QString("DESCONTOS"));
        EXPECT_EQ(Celulas(f[0], 81, 118, 9).trimmed(), Txt("CODIGO_NF"));
    }
}

TEST_F(Fixture, ModelSixHasNoInstalmentsNoWordsAndRawRemarks) {
    Abre("5");  // OBS with two phrases joined by "|"
    const QString obs = Txt("OBS");
    ASSERT_TRUE(obs.contains('|'));
    auto f = Forms(6);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].linhas.size(), 36u);
    EXPECT_EQ(Celulas(f[0], 23, 2, 83).trimmed(), obs.left(83).trimmed());
    EXPECT_FALSE(FormularioContem(f[0], "#"));
    EXPECT_FALSE(FormularioContem(f[0], Txt("VR_EXTENSO").left(10)));
    // Model 2 prints the remarks with line breaks instead.
    auto f2 = Forms(2);
    EXPECT_FALSE(FormularioContem(f2[0], "|"));
    // RPS 8 has instalments: none on model 6.
    Abre("8");
    auto f8 = Forms(6);
    ASSERT_FALSE(Txt("DUP1").isEmpty());
    EXPECT_FALSE(FormularioContem(f8[0], Txt("DUP1").left(8)));
    EXPECT_TRUE(FormularioContem(Forms(2)[0], Txt("DUP1").left(8)));
}

TEST_F(Fixture, ThePreviewShowsEachFormAsOnePageOfItsGridLines) {
    Abre("", "1", "3");
    for (int modelo : {2, 6}) {
        SCOPED_TRACE(modelo);
        std::vector<Formulario> f = Forms(modelo);
        report::Document doc = DocumentoGrade(f, modelo);
        ASSERT_EQ(doc.pages.size(), f.size());
        for (size_t i = 0; i < f.size(); ++i) {
            QStringList esperado;
            for (const QString& l : f[i].linhas) esperado << l;
            EXPECT_EQ(doc.PageText(static_cast<int>(i)), esperado);
            ASSERT_EQ(doc.pages[i].items.size(), 1u);
            EXPECT_EQ(doc.pages[i].items[0].font.family, "Liberation Mono");
        }
    }
}

TEST_F(Fixture, ModelSixRangeOfTwoRpsGivesTwoForms) {
    Abre("", "1", "3");  // RPS 1 (3 lines) and RPS 3 (4 lines) reach the statement
    std::vector<QString> rps;
    for (q_->result()->First(); !q_->result()->Eof(); q_->result()->Next())
        if (rps.empty() || rps.back() != Txt("CODIGO_NF")) rps.push_back(Txt("CODIGO_NF"));
    ASSERT_EQ(rps.size(), 2u);
    auto f = Forms(6);
    ASSERT_EQ(f.size(), 2u);
    std::map<QString, int> por_rps;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(f[k].codigo_nf, rps[k]);
        EXPECT_EQ(Celulas(f[k], 1, 108, 10).trimmed(), rps[k]);
        EXPECT_EQ(Celulas(f[k], 30, 112, 10).trimmed(), rps[k]);
        for (int l = 11; l < 19; ++l)
            if (!Celulas(f[k], l, 9, 94).trimmed().isEmpty()) ++por_rps[rps[k]];
    }
    // Each form carries only its own RPS's lines.
    for (q_->result()->First(); !q_->result()->Eof(); q_->result()->Next()) --por_rps[Txt("CODIGO_NF")];
    for (const auto& [k, v] : por_rps) EXPECT_EQ(v, 0) << k.toStdString();
}

TEST_F(Fixture, RpsWithDiscount) {
    Abre("3");
    for (auto [modelo, linha] : {std::pair{2, 56}, {3, 51}, {5, 63}})
        EXPECT_EQ(Celulas(Forms(modelo)[0], linha, 106, 21).trimmed(), QString("50,00")) << modelo;
    EXPECT_EQ(Celulas(Forms(4)[0], 35, 92, 21).trimmed(), QString("50,00"));
    // A quantity of 2.5 in format N somewhere in the service part.
    EXPECT_TRUE(FormularioContem(Forms(2)[0], "  2,50"));
}

// Rows built in memory, for values the fixture lacks.
sql::ResultSet Linhas(const std::vector<std::map<std::string, std::string>>& linhas) {
    const std::vector<std::string> numeros = {"NO_REG", "QTDE", "VALOR", "VR_TOTAL", "VR_DESC", "VR_SERVICO",
                                              "VR_REFORMA", "VR_OUTROS", "VRTOTAL_NF", "BASECAL_NF",
                                              "VRISS_NF", "vl_irrf"};
    const std::vector<std::string> textos = {"CODIGO_NF", "CODITEM", "DESCRICAO", "compl", "UNIDADE",
                                             "SOMA_FAT", "VR_EXTENSO", "OBS", "OBSadd", "NOME_CLI"};
    std::vector<sql::ResultColumn> cols;
    for (const auto& n : numeros) cols.push_back({n, sql::SqlType::kNumber, 0, 2});
    for (const auto& n : textos) cols.push_back({n, sql::SqlType::kText, 250, -1});
    std::vector<std::vector<sql::Cell>> rows;
    for (const auto& l : linhas) {
        std::vector<sql::Cell> r;
        for (const auto& n : numeros) {
            sql::Cell c;
            c.type = sql::SqlType::kNumber;
            auto it = l.find(n);
            c.number = it == l.end() ? 0 : std::stod(it->second);
            r.push_back(c);
        }
        for (const auto& n : textos) {
            sql::Cell c;
            c.type = sql::SqlType::kText;
            auto it = l.find(n);
            c.text = it == l.end() ? "" : it->second;
            r.push_back(c);
        }
        rows.push_back(std::move(r));
    }
    return sql::ResultSet(std::move(cols), std::move(rows));
}

TEST(Memoria, ZeroRetreadingIsBlankZeroDiscountPrints) {
    auto rows = Linhas({{{"NO_REG", "1"}, {"CODIGO_NF", "000001"}, {"CODITEM", "1"}, {"VR_SERVICO", "100"},
                         {"VR_REFORMA", "0"}, {"VR_DESC", "0"}, {"VRTOTAL_NF", "100"}}});
    struct Caso {
        int modelo, linha_desc, linha_valores, col_reforma, larg_reforma;
    } casos[] = {{2, 56, 58, 25, 20}, {3, 51, 53, 26, 12}};
    for (const Caso& c : casos) {
        std::vector<Formulario> f;
        ASSERT_TRUE(MontaFormularios(&rows, c.modelo, &f).ok());
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Celulas(f[0], c.linha_desc, 106, 21).trimmed(), QString("0,00")) << c.modelo;
        EXPECT_EQ(Celulas(f[0], c.linha_valores, 0, 22).trimmed(), QString("100,00")) << c.modelo;
        EXPECT_TRUE(Celulas(f[0], c.linha_valores, c.col_reforma, c.larg_reforma).trimmed().isEmpty())
            << c.modelo;
    }
}

TEST(Memoria, FreeOfChargeMarkOnlyForB) {
    struct Caso {
        int modelo, linha, coluna;
    } casos[] = {{2, 17, 41}, {3, 17, 41}, {4, 17, 42}, {5, 17, 42}};
    for (const Caso& c : casos)
        for (const char* soma : {"B", "S", ""}) {
            auto rows = Linhas({{{"NO_REG", "1"}, {"SOMA_FAT", soma}}});
            std::vector<Formulario> f;
            ASSERT_TRUE(MontaFormularios(&rows, c.modelo, &f).ok());
            EXPECT_EQ(Celulas(f[0], c.linha, c.coluna, 11) == "BONIFICACAO", std::string(soma) == "B")
                << c.modelo << " " << soma;
        }
    auto rows = Linhas({{{"NO_REG", "1"}, {"SOMA_FAT", "B"}}});
    std::vector<Formulario> f;
    ASSERT_TRUE(MontaFormularios(&rows, 6, &f).ok());
    EXPECT_FALSE(FormularioContem(f[0], "BONIFICACAO"));
}

TEST(Memoria, WrappingDescriptionGrowsTheLineExceptOnModelSix) {
    const std::string longa(100, 'A');  // 100 characters: two lines of 59
    std::vector<std::map<std::string, std::string>> linhas;
    for (int i = 0; i < 17; ++i)
        linhas.push_back({{"NO_REG", "1"}, {"CODITEM", std::to_string(i + 1)}, {"DESCRICAO", longa}});
    auto rows = Linhas(linhas);
    std::vector<Formulario> f;
    ASSERT_TRUE(MontaFormularios(&rows, 2, &f).ok());
    // 16 lines of two form lines fill the 32 lines; the 17th goes on.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(Celulas(f[0], 24, 0, 7).trimmed(), QString("1"));
    EXPECT_EQ(Celulas(f[0], 25, 10, 41), QString(41, 'A'));
    EXPECT_EQ(Celulas(f[0], 26, 0, 7).trimmed(), QString("2"));
    EXPECT_EQ(Celulas(f[0], 54, 0, 7).trimmed(), QString("16"));
    EXPECT_EQ(Celulas(f[1], 24, 0, 7).trimmed(), QString("17"));
    ASSERT_TRUE(MontaFormularios(&rows, 6, &f).ok());
    // One line each: 8 per form, the text cut at 94.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(Celulas(f[0], 11, 9, 94), "1  -  " + QString(88, 'A'));
    EXPECT_EQ(Celulas(f[0], 12, 9, 1), QString("2"));
    EXPECT_EQ(Celulas(f[2], 11, 9, 2), QString("17"));
}

TEST(Memoria, ModelFourAndSixComputedFields) {
    auto rows = Linhas({{{"NO_REG", "1"}, {"VR_SERVICO", "800"}, {"VRISS_NF", "30"}, {"VRTOTAL_NF", "1000"},
                         {"vl_irrf", "10"}},
                        {{"NO_REG", "1"}, {"VR_SERVICO", "800"}, {"VRISS_NF", "30"}, {"VRTOTAL_NF", "1000"},
                         {"vl_irrf", "5"}}});
    std::vector<Formulario> f;
    ASSERT_TRUE(MontaFormularios(&rows, 4, &f).ok());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].linhas.size(), 50u);
    EXPECT_EQ(f[0].linhas[0].size(), 122);
    EXPECT_EQ(Celulas(f[0], 2, 23, 19), QString("BORRACHARIA TORVENA"));
    EXPECT_EQ(Celulas(f[0], 11, 92, 20), QString("CEP.:               "));
    EXPECT_EQ(Celulas(f[0], 40, 14, 8), QString("    3,75"));    // 30 x 100 / 800
    EXPECT_EQ(Celulas(f[0], 40, 26, 11), QString("      30,00"));
    EXPECT_EQ(Celulas(f[0], 38, 91, 22), QString("                800,00"));
    EXPECT_EQ(Celulas(f[0], 40, 98, 15), QString("       1.000,00"));
    ASSERT_TRUE(MontaFormularios(&rows, 6, &f).ok());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(Celulas(f[0], 21, 120, 10), QString("     15,00"));  // both lines
    EXPECT_EQ(Celulas(f[0], 21, 102, 10), QString("    1,50 %"));
    EXPECT_EQ(Celulas(f[0], 23, 102, 10), QString("    3,00 %"));
    EXPECT_EQ(Celulas(f[0], 23, 120, 10), QString("     30,00"));
    EXPECT_EQ(Celulas(f[0], 25, 102, 11), QString("     800,00"));
    EXPECT_EQ(Celulas(f[0], 25, 120, 10), QString("  1.000,00"));
    // Zero divisor: no rate.
    auto zero = Linhas({{{"NO_REG", "1"}, {"VRISS_NF", "30"}}});
    ASSERT_TRUE(MontaFormularios(&zero, 4, &f).ok());
    EXPECT_TRUE(Celulas(f[0], 40, 14, 8).trimmed().isEmpty());
    ASSERT_TRUE(MontaFormularios(&zero, 6, &f).ok());
    EXPECT_TRUE(Celulas(f[0], 23, 102, 10).trimmed().isEmpty());
}

TEST(Memoria, FortyOneLineServicesOnModelTwoGiveThirtyTwoAndEight) {
    std::vector<std::map<std::string, std::string>> linhas;
    for (int i = 0; i < 40; ++i)
        linhas.push_back({{"NO_REG", "9"}, {"CODIGO_NF", "000349"}, {"CODITEM", std::to_string(i + 1)},
                          {"DESCRICAO", "RECAPAGEM"}, {"VRTOTAL_NF", "16100"}});
    auto rows = Linhas(linhas);
    std::vector<Formulario> f;
    ASSERT_TRUE(MontaFormularios(&rows, 2, &f).ok());
    ASSERT_EQ(f.size(), 2u);
    const int esperado[] = {32, 8};
    for (int k = 0; k < 2; ++k) {
        int servicos = 0;
        for (int linha = 24; linha < 56; ++linha)
            if (!Celulas(f[k], linha, 0, 7).trimmed().isEmpty()) ++servicos;
        EXPECT_EQ(servicos, esperado[k]) << k;
        EXPECT_EQ(Celulas(f[k], 1, 117, 9), QString("000349   ")) << k;
        EXPECT_EQ(Celulas(f[k], 56, 19, 19), QString("DESCONTOS CONCEDIDO")) << k;
        EXPECT_EQ(Celulas(f[k], 58, 112, 15), QString("      16.100,00")) << k;
        EXPECT_EQ(Celulas(f[k], 81, 117, 9), QString("000349   ")) << k;
    }
    EXPECT_EQ(Celulas(f[0], 55, 0, 7).trimmed(), QString("32"));
    EXPECT_EQ(Celulas(f[1], 24, 0, 7).trimmed(), QString("33"));
    EXPECT_EQ(Celulas(f[1], 31, 0, 7).trimmed(), QString("40"));
}

TEST(Memoria, NotADotMatrixModel) {
    auto rows = Linhas({{{"NO_REG", "1"}}});
    std::vector<Formulario> f;
    EXPECT_FALSE(MontaFormularios(&rows, 1, &f).ok());
    EXPECT_FALSE(MontaFormularios(&rows, 7, &f).ok());
}

TEST_F(Fixture, PrinterBytes) {
    Abre("9");
    for (int modelo = 2; modelo <= 6; ++modelo) {
        auto f = Forms(modelo);
        const QByteArray prn = BytesImpressora(modelo, f, TabelaCaracteres::kPc850);
        // The model's start sequence, then PC850 assigned to table 1 and
        // selected, codes 80-9F printable.
        const QByteArray seq = SequenciaInicial(modelo) +
                               QByteArray("\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01\x1B" "6", 13);
        ASSERT_FALSE(SequenciaInicial(modelo).isEmpty());
        EXPECT_TRUE(prn.startsWith(seq)) << modelo;
        EXPECT_EQ(prn.count('\f'), static_cast<qsizetype>(f.size())) << modelo;
        EXPECT_TRUE(prn.endsWith("\r\n\f")) << modelo;
        // PC850: the "º" of the address is one byte A7 (BA in Windows-1252
        // is a box-drawing line in every PC table).
        EXPECT_TRUE(prn.contains('\xA7')) << modelo;
        EXPECT_FALSE(prn.contains('\xBA')) << modelo;
        EXPECT_FALSE(prn.contains("\xC2\xBA")) << modelo;
        // Each form: no line wider than the form, fewer lines than the form.
        const TamanhoFormulario t = Tamanho(modelo);
        const QList<QByteArray> forms = prn.mid(seq.size()).split('\f');
        ASSERT_EQ(forms.size(), static_cast<qsizetype>(f.size()) + 1);
        for (qsizetype k = 0; k < forms.size() - 1; ++k) {
            const QList<QByteArray> linhas = forms[k].split('\n');
            EXPECT_LT(linhas.size() - 1, t.linhas) << modelo;
            for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
                EXPECT_TRUE(linhas[i].endsWith('\r'));
                EXPECT_LE(linhas[i].size() - 1, t.colunas);
                EXPECT_FALSE(linhas[i].endsWith(" \r"));
            }
        }
    }
    const QByteArray seq6 = SequenciaInicial(6);
    EXPECT_EQ(seq6, QByteArray("\x1B\x43\x24\x1B\x0F", 5));
}

// The customer's city "SÃO JOÃO DEL REI" of RPS 8 in the bytes of each table.
TEST_F(Fixture, TheCityInEachCharacterTable) {
    Abre("8");
    const auto f = Forms(2);
    struct {
        TabelaCaracteres tabela;
        QByteArray selecao;  // after the start sequence
        QByteArray cidade;
    } casos[] = {
        {TabelaCaracteres::kPc850, QByteArray("\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01\x1B" "6", 13),
         "S\xC7O JO\xC7O DEL REI"},
        {TabelaCaracteres::kPc860, QByteArray("\x1B(t\x03\x00\x01\x07\x00\x1Bt\x01\x1B" "6", 13),
         "S\x8EO JO\x8EO DEL REI"},
        {TabelaCaracteres::kPc437, QByteArray("\x1Bt\x01\x1B" "6", 5), "SAO JOAO DEL REI"},
        {TabelaCaracteres::kWindows1252, QByteArray(), "S\xC3O JO\xC3O DEL REI"},
    };
    for (const auto& c : casos) {
        const QByteArray prn = BytesImpressora(2, f, c.tabela);
        const QByteArray inicio = SequenciaInicial(2) + c.selecao;
        EXPECT_TRUE(prn.startsWith(inicio)) << prn.left(20).toHex().toStdString();
        // Form lines follow the selection straight away.
        EXPECT_EQ(prn.mid(inicio.size(), 2), QByteArray("\r\n")) << static_cast<int>(c.tabela);
        EXPECT_TRUE(prn.contains(c.cidade)) << static_cast<int>(c.tabela);
    }
}

// The grids of fixture RPS, kept as golden text files (checked field by
// field above). ZV_UPDATE_GOLDEN=1 rewrites them.
TEST_F(Fixture, GoldenGrids) {
    struct Caso {
        const char* rps;
        int modelo;
    } casos[] = {{"8", 2}, {"9", 2}, {"8", 3}, {"8", 4}, {"8", 5}, {"8", 6}, {"1", 6}, {"5", 5}};
    const std::filesystem::path dir = ZV_MATRICIAL_GOLDEN_DIR;
    const bool atualiza = std::getenv("ZV_UPDATE_GOLDEN") != nullptr;
    for (const Caso& c : casos) {
        Abre(c.rps);
        ImpressaoMatricial imp;
        ASSERT_TRUE(ImprimeMatricial(q_->result(), c.modelo, TabelaCaracteres::kPc850, &imp).ok());
        const std::string nome =
            "modelo" + std::to_string(c.modelo) + "_rps" + std::string(c.rps) + ".txt";
        const std::string texto = imp.texto.toStdString();
        if (atualiza) test::WriteFile(dir / nome, texto);
        ASSERT_TRUE(std::filesystem::exists(dir / nome)) << nome;
        EXPECT_EQ(texto, test::ReadFile(dir / nome)) << nome;
        if (std::string(c.rps) != "8") continue;
        // The printer bytes as well (PC850, the table used when none is set).
        const std::string prn_nome = "modelo" + std::to_string(c.modelo) + "_rps8.prn";
        const std::string prn = imp.prn.toStdString();
        if (atualiza) test::WriteFile(dir / prn_nome, prn);
        ASSERT_TRUE(std::filesystem::exists(dir / prn_nome)) << prn_nome;
        EXPECT_EQ(prn, test::ReadFile(dir / prn_nome)) << prn_nome;
    }
}

}  // namespace
}  // namespace zv::matricial
