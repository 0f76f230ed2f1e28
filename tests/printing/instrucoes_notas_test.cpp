// The printing window's statements: their text for each state of the
// window, the refusal of typed values that are not whole numbers, and the
// statements run on the fixture company.
#include <gtest/gtest.h>

#include "data/sql/query.h"
#include "printing/instrucoes_notas.h"
#include "tests/testutil.h"

namespace zv {
namespace {

EstadoNotasServicos PorNumero(std::string numero) {
    EstadoNotasServicos e;
    e.numero = std::move(numero);
    return e;
}

TEST(SelecaoRps, ChoosesRangeNumberOrPeriod) {
    ParametrosNotas nada{};
    ParametrosNotas intervalo{"\\SIS\\FIRMA1\\", " 3 ", "9", "s", "", ""};
    EstadoNotasServicos periodo;
    periodo.pesquisa = EstadoNotasServicos::kPeriodo;
    periodo.dataIni = Date::FromYmd(2026, 3, 2);
    periodo.dataFim = Date::FromYmd(2026, 3, 31);
    struct Caso {
        EstadoNotasServicos e;
        ParametrosNotas p;
        std::string esperado;
    } casos[] = {
        {PorNumero("  25 "), nada, "CAST(SER.NO_REG AS SQL_FLOAT) = cast( 25 as sql_FLOAT)"},
        {PorNumero("000025"), nada, "CAST(SER.NO_REG AS SQL_FLOAT) = cast( 000025 as sql_FLOAT)"},
        // The range wins over the number field and over the period.
        {PorNumero("7"), intervalo,
         "CAST(SER.NO_REG AS SQL_FLOAT) between cast( 3 as sql_FLOAT) and cast( 9 as sql_FLOAT)"},
        {periodo, nada, "SER.DATA_NF BETWEEN '02/03/2026' AND '31/03/2026'"},
    };
    for (const Caso& c : casos) {
        std::string s;
        ASSERT_TRUE(SelecaoRps(c.e, c.p, &s).ok()) << c.esperado;
        EXPECT_EQ(s, c.esperado);
    }
}

TEST(SelecaoRps, RefusesAnythingButAWholeNumberNamingTheField) {
    struct Caso {
        EstadoNotasServicos e;
        ParametrosNotas p;
        std::string campo;
    } casos[] = {
        {PorNumero(""), {}, "Nº Lanc"},
        {PorNumero("   "), {}, "Nº Lanc"},
        {PorNumero("12a"), {}, "Nº Lanc"},
        {PorNumero("1.5"), {}, "Nº Lanc"},
        {PorNumero("-3"), {}, "Nº Lanc"},
        {PorNumero("1 as sql_FLOAT) or cast( 1"), {}, "Nº Lanc"},
        {PorNumero("1234567890123456"), {}, "Nº Lanc"},
        {PorNumero("1"), {"x", "1')--", "9", "S", "", ""}, "parâmetro 2"},
        {PorNumero("1"), {"x", "1", "", "S", "", ""}, "parâmetro 3"},
    };
    for (const Caso& c : casos) {
        std::string s = "antes";
        Status st = SelecaoRps(c.e, c.p, &s);
        EXPECT_TRUE(st.IsInvalidArgument()) << c.e.numero;
        EXPECT_NE(st.message().find(c.campo), std::string::npos) << st.message();
        EXPECT_EQ(s, "antes");
    }
}

// A message echoes at most the first 20 characters of what was typed: a
// 300-digit record number must not make an error box as wide as the screen.
TEST(SelecaoRps, EchoesOnlyTheStartOfALongTypedText) {
    const std::string digitos(300, '7');
    std::string letras;
    for (int i = 0; i < 40; ++i) letras += "ç";
    struct Caso {
        std::string digitado;
        std::string eco;  // what the message quotes
    } casos[] = {
        {digitos, std::string(20, '7') + "…"},
        {"12a" + digitos, "12a" + std::string(17, '7') + "…"},
        {letras, letras.substr(0, 40) + "…"},  // 20 characters of two bytes
        {"1234567890123456", "1234567890123456"},  // short texts stay whole
        {"12a", "12a"},
    };
    for (const Caso& c : casos) {
        std::string s;
        const Status st = SelecaoRps(PorNumero(c.digitado), {}, &s);
        ASSERT_TRUE(st.IsInvalidArgument()) << c.digitado;
        EXPECT_NE(st.message().find("'" + c.eco + "'"), std::string::npos) << st.message();
        EXPECT_LT(st.message().size(), 140u) << st.message();
    }
}

TEST(SqlRelNotaServico, LeavesCancelledOutUnlessSinf019) {
    std::string comum, sinf019;
    ASSERT_TRUE(SqlRelNotaServico(PorNumero("4"), {}, "SINF001", &comum).ok());
    ASSERT_TRUE(SqlRelNotaServico(PorNumero("4"), {}, "SINF019", &sinf019).ok());
    EXPECT_NE(comum.find("WHERE 1 = 1 and\n  nf_can <> 'S' AND\n  CAST(SER.NO_REG"), std::string::npos) << comum;
    EXPECT_EQ(sinf019.find("nf_can <> 'S'"), std::string::npos);
    EXPECT_NE(sinf019.find("WHERE 1 = 1 and\n  CAST(SER.NO_REG"), std::string::npos);
    EXPECT_EQ(comum.find("order by"), std::string::npos);

    std::string continuo;
    ASSERT_TRUE(SqlFormContinuo(PorNumero("4"), {}, &continuo).ok());
    EXPECT_NE(continuo.find("WHERE nf_can <> 'S' AND\n  CAST(SER.NO_REG AS SQL_FLOAT) = cast( 4 as sql_FLOAT)\n"
                            "order by ser.NO_REG"),
              std::string::npos);
}

TEST(SqlRelSintetico, RangesOnlyWhenBothGivenThroughLiteralsAndOrderByGrouping) {
    EstadoNotasServicos e;
    e.dataIni = Date::FromYmd(2026, 3, 1);
    e.dataFim = Date::FromYmd(2026, 3, 31);
    struct Caso {
        std::string cli_ini, cli_fim, ven_ini, ven_fim;
        int agrupar;
        std::string clientes, vendedores, ordem;
    } casos[] = {
        {"", "", "", "", EstadoNotasServicos::kNenhum, "", "", "order by nf_can\n"},
        {" 45 ", "100", "", "9", EstadoNotasServicos::kVendedor,
         "and c.codigo_cli between '   45' and '  100'", "", "order by nf_can\n  ,vendedor,ser.data_nf"},
        {"D'A", "Z", " 1 ", "12", EstadoNotasServicos::kCliente, "and c.codigo_cli between '  D''A' and '    Z'",
         "and v.codigo_ven between '00001' and '00012'", "order by nf_can\n  ,cliente,ser.data_nf"},
        {"123456", "", "1", "2", EstadoNotasServicos::kNenhum, "",
         "and v.codigo_ven between '00001' and '00002'", "order by nf_can\n"},
    };
    for (const Caso& c : casos) {
        e.clienteIni = c.cli_ini;
        e.clienteFim = c.cli_fim;
        e.vendedorIni = c.ven_ini;
        e.vendedorFim = c.ven_fim;
        e.agrupar = c.agrupar;
        std::string s;
        ASSERT_TRUE(SqlRelSintetico(e, &s).ok());
        EXPECT_EQ(s.find("c.codigo_cli between") != std::string::npos, !c.clientes.empty()) << s;
        EXPECT_EQ(s.find("v.codigo_ven between") != std::string::npos, !c.vendedores.empty()) << s;
        if (!c.clientes.empty()) EXPECT_NE(s.find(c.clientes), std::string::npos) << s;
        if (!c.vendedores.empty()) EXPECT_NE(s.find(c.vendedores), std::string::npos) << s;
        EXPECT_TRUE(s.ends_with(c.ordem)) << s;
        EXPECT_NE(s.find("where ser.data_nf between '01/03/2026' and '31/03/2026'"), std::string::npos);
    }
    e.vendedorIni = "abc";
    e.vendedorFim = "2";
    std::string s;
    Status st = SqlRelSintetico(e, &s);
    EXPECT_TRUE(st.IsInvalidArgument());
    EXPECT_NE(st.message().find("Vendedor Inicial"), std::string::npos);
}

// Row counts of the three statements on the fixture company.
TEST(InstrucoesNotas, RunOnTheFixtureCompany) {
    const std::string pasta = test::FixtureDir().string();
    auto linhas = [&](const std::string& sql, size_t* n) {
        sql::Query q(pasta);
        q.SetSql(sql);
        Status st = q.Open();
        if (st.ok()) *n = q.RecordCount();
        return st;
    };
    struct Caso {
        std::string numero;
        std::string tiponf;
        size_t laser, continuo;
    } casos[] = {
        {"1", "SINF001", 3, 3},
        {" 9 ", "SINF001", 40, 40},
        {"4", "SINF001", 0, 0},   // cancelled
        {"12", "SINF001", 0, 0},  // deleted header
        {"99", "SINF001", 0, 0},
    };
    for (const Caso& c : casos) {
        std::string sql;
        size_t n = 999;
        ASSERT_TRUE(SqlRelNotaServico(PorNumero(c.numero), {}, c.tiponf, &sql).ok());
        Status st = linhas(sql, &n);
        ASSERT_TRUE(st.ok()) << st.message();
        EXPECT_EQ(n, c.laser) << c.numero;
        ASSERT_TRUE(SqlFormContinuo(PorNumero(c.numero), {}, &sql).ok());
        st = linhas(sql, &n);
        ASSERT_TRUE(st.ok()) << st.message();
        EXPECT_EQ(n, c.continuo) << c.numero;
    }
    EstadoNotasServicos e;
    e.pesquisa = EstadoNotasServicos::kPeriodo;
    e.dataIni = Date::FromYmd(2026, 3, 1);
    e.dataFim = Date::FromYmd(2026, 3, 31);
    e.agrupar = EstadoNotasServicos::kCliente;
    std::string sql;
    size_t n = 0;
    ASSERT_TRUE(SqlRelSintetico(e, &sql).ok());
    Status st = linhas(sql, &n);
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(n, 13u);  // March: RPS 1 to 15 without 12 (deleted) and 14 (February)
}

}  // namespace
}  // namespace zv
