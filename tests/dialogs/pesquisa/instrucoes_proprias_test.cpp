// The statements of their own (SINF, SINFENT2, SIPVENDA) run by the engine
// on small tables written here, since the fixture company lacks them: the
// presets' columns and keys find what the statements select.
#include <gtest/gtest.h>

#include <memory>

#include "data/sql/query.h"
#include "dialogs/pesquisa/catalogo_pesquisa.h"
#include "dialogs/pesquisa/instrucao_pesquisa.h"
#include "dialogs/pesquisa/pesquisa_geral.h"
#include "tests/testutil.h"
#include "tools/demo/table_writer.h"

namespace zv {
namespace {

// One value per field, in field order: text as it is, "#n" a number
// (given in hundredths), "@yyyymmdd" a date.
using Linha = std::vector<std::string>;

void Escreve(const std::string& pasta, const TableSchema& t, const std::vector<Linha>& linhas) {
    std::unique_ptr<TableWriter> w;
    ASSERT_TRUE(TableWriter::Create(pasta, t, Date::FromYmd(2026, 3, 31), &w).ok()) << t.name;
    for (const Linha& l : linhas) {
        ASSERT_TRUE(w->Add().ok());
        for (size_t i = 0; i < l.size(); ++i) {
            const std::string& v = l[i];
            if (v.empty()) continue;
            if (v[0] == '#') {
                w->Number(static_cast<int>(i), std::stoll(v.substr(1)), 2);
            } else if (v[0] == '@') {
                Date d;
                ASSERT_TRUE(Date::FromDtos(v.substr(1), &d));
                w->Day(static_cast<int>(i), d);
            } else {
                w->Text(static_cast<int>(i), v);
            }
        }
    }
    ASSERT_TRUE(w->Finish().ok()) << t.name;
}

TableSchema Tabela(std::string nome, std::vector<DbfFieldSpec> campos) {
    return {std::move(nome), std::move(campos)};
}

class InstrucoesProprias : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string p = pasta_.str();
        Escreve(p,
                Tabela("CLIENTES", {{"CODIGO_CLI", 'C', 5},
                                    {"NOME_CLI", 'C', 50},
                                    {"CIDADE_CLI", 'C', 26},
                                    {"ESTADO_CLI", 'C', 2}}),
                {{"    1", "CLIENTE UM", "CONTAGEM", "MG"}});
        Escreve(p,
                Tabela("FORNECED", {{"CODIGO_FOR", 'C', 5},
                                    {"NOME_FOR", 'C', 50},
                                    {"CIDADE_FOR", 'C', 26},
                                    {"ESTADO_FOR", 'C', 2}}),
                {{"    1", "FORNECEDOR UM", "BETIM", "SP"}});
        Escreve(p, Tabela("TIPOMOV", {{"CODIGO_TM", 'C', 4}, {"DESC_TM", 'C', 40}}),
                {{"5102", "VENDA"}, {"1102", "COMPRA"}});
        Escreve(p, Tabela("VENDEDOR", {{"CODIGO_VEN", 'C', 5}, {"NOME_VEN", 'C', 40}}),
                {{"00001", "VENDEDOR UM"}});
        Escreve(p,
                Tabela("SINF", {{"CODIGO_NF", 'C', 6},
                                {"SERIE_NF", 'C', 3},
                                {"DATA_NF", 'D', 8},
                                {"DT_SAI", 'D', 8},
                                {"HORA", 'C', 5},
                                {"CODFISCAL", 'C', 5},
                                {"CODVEND1", 'C', 5},
                                {"CODTRANS", 'C', 5},
                                {"NATOPER_NF", 'C', 4},
                                {"VRTOTAL_NF", 'N', 12, 2},
                                {"BASECAL_NF", 'N', 12, 2},
                                {"FRETE", 'N', 12, 2},
                                {"PLACA_UF", 'C', 2},
                                {"NF_CAN", 'C', 1},
                                {"CODCLI_NF", 'C', 5},
                                {"PLACA_NF", 'C', 8}}),
                {{"000001", "1", "@20260302", "@20260302", "08:00", "5102", "00001", "", "5102",
                  "#10000", "#10000", "#0", "", "", "    1", ""},
                 {"000002", "1", "@20260303", "", "", "1102", "", "", "1102", "#5000", "#0", "#0",
                  "", "S", "    1", ""}});
        Escreve(p,
                Tabela("SINFEREG", {{"CODIGO_NF", 'C', 6},
                                    {"SERIE_NF", 'C', 3},
                                    {"CHAVE", 'C', 44},
                                    {"MENSAGEM", 'C', 60}}),
                {{"000001", "1", "3126", "AUTORIZADA"}});
        Escreve(p,
                Tabela("SINFENT2", {{"CODIGO_NF", 'C', 6},
                                    {"NUMERO_NF", 'C', 9},
                                    {"MODELO_ENT", 'C', 2},
                                    {"SERIE_NF", 'C', 3},
                                    {"DATA_NF", 'D', 8},
                                    {"DT_ENT_NF", 'D', 8},
                                    {"VRTOT_NF", 'N', 12, 2},
                                    {"COD_FOR_NF", 'C', 5},
                                    {"TP_MOV_NF", 'C', 4}}),
                {{"000010", "123", "55", "1", "@20260301", "@20260302", "#25000", "    1", "1102"},
                 {"000011", "124", "57", "1", "@20260301", "@20260302", "#0", "    1", "1102"}});
        Escreve(p,
                Tabela("SIPVENDA", {{"COD_TM_PVE", 'C', 4},
                                    {"VRTOT_PVE", 'N', 12, 2},
                                    {"VRDES_PVE", 'N', 12, 2},
                                    {"CDCLI_PVE", 'C', 5},
                                    {"CODIGO_PVE", 'C', 6},
                                    {"DATA_PVE", 'D', 8},
                                    {"DAV_CAN", 'C', 1}}),
                {{"5102", "#10000", "#1000", "    1", "000100", "@20260305", "N"},
                 {"5102", "#2000", "#0", "    1", "000101", "@20260305", "S"}});
    }

    // Runs `preset` with `filtro`; every grid column must find its column.
    void Roda(const char* preset, std::string_view filtro, PesquisaGeral* p) {
        const PresetPesquisa* pr = PresetPesquisaPorNome(preset);
        ASSERT_NE(pr, nullptr);
        sql::Query q(pasta_.str());
        const Status s = p->AplicaPreset(*pr, false, &q, filtro);
        ASSERT_TRUE(s.ok()) << preset << ": " << s.message();
        for (const CampoPesquisa& c : pr->campos)
            EXPECT_GE(p->Resultado()->ColumnIndex(c.campo), 0) << preset << " " << c.campo;
    }

    static std::string Texto(PesquisaGeral& p, size_t linha, const char* coluna) {
        p.SetLinhaAtual(static_cast<long>(linha));
        std::string v;
        EXPECT_TRUE(p.Resultado()->AsText(coluna, &v).ok()) << coluna;
        return v;
    }

    test::TempDir pasta_;
};

TEST_F(InstrucoesProprias, SinfNamesCustomerOrSupplierByFiscalCode) {
    PesquisaGeral p;
    Roda("SINF", "", &p);
    ASSERT_EQ(p.QuantidadeLinhas(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string nf = Texto(p, i, "CODIGO_NF");
        EXPECT_EQ(Texto(p, i, "NOME_CLI"), nf == "000001" ? "CLIENTE UM" : "FORNECEDOR UM");
        EXPECT_EQ(Texto(p, i, "CIDADE_CLI"), nf == "000001" ? "CONTAGEM" : "BETIM");
        EXPECT_EQ(Texto(p, i, "MENSAGEM"), nf == "000001" ? "AUTORIZADA" : "");
    }
    p.Confirma = true;
    p.SetLinhaAtual(0);
    std::string chave;
    ASSERT_TRUE(p.RetornaChavePesquisa(&chave).ok());
    EXPECT_EQ(chave, Texto(p, 0, "CODIGO_NF") + "-1");
}

TEST_F(InstrucoesProprias, SinfentLeavesOutZeroTotalsWhenAsked) {
    PesquisaGeral todas, sem_zero;
    Roda("SINFENT2", "", &todas);
    EXPECT_EQ(todas.QuantidadeLinhas(), 2u);
    Roda("SINFENT2", FiltroSemConhecimentos(""), &sem_zero);
    ASSERT_EQ(sem_zero.QuantidadeLinhas(), 1u);
    EXPECT_EQ(Texto(sem_zero, 0, "CODIGO_NF"), "000010");
}

TEST_F(InstrucoesProprias, SipvendaTotalAndFilterAfterItsWhere) {
    PesquisaGeral p;
    Roda("SIPIVENDA", " AND DAV_CAN<>'S'", &p);
    ASSERT_EQ(p.QuantidadeLinhas(), 1u);
    EXPECT_EQ(Texto(p, 0, "CODIGO_PVE"), "000100");
    double total = 0;
    ASSERT_TRUE(p.Resultado()->AsFloat("total", &total).ok());
    EXPECT_DOUBLE_EQ(total, 90.0);
}

}  // namespace
}  // namespace zv
