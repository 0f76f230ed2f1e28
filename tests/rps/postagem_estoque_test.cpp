// Stock posting: the movements of an RPS rewritten from its own records.
#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

TEST(UsuarioMovimento, DayAndMonthThenQZSERV) {
    struct Caso {
        int ano, mes, dia;
        const char* esperado;
    } casos[] = {{2026, 3, 5, "0503QZSERV"}, {2026, 12, 31, "3112QZSERV"}, {2027, 1, 1, "0101QZSERV"}};
    for (const Caso& c : casos) EXPECT_EQ(UsuarioMovimento(Date::FromYmd(c.ano, c.mes, c.dia)), c.esperado);
}

class PostagemEstoqueTest : public EmpresaTeste {
protected:
    const std::vector<std::string> campos_ = {"CODIGO_MOV", "NO_REG", "NF",      "CODITM_MOV", "DATMOV",  "CODFOR",
                                              "QTDE",       "TIPOMOV", "CUSTUNIT", "VENDEDOR", "USUARIO", "TIPO_REG"};
    // The last visible MOVIM record (5891) gets CODIGO_MOV 4711.
    void UltimoMovimento(const std::string& codigo) { Altera("MOVIM", 5891, {{"CODIGO_MOV", codigo}}); }
};

TEST_F(PostagemEstoqueTest, RewritesMovementsFromTheRpsLinesNumberedAfterTheLastMovement) {
    UltimoMovimento("  4711");
    const auto antigos = Le("MOVIM", "NO_REG=1 .AND. TIPO_REG=16", {"CODIGO_MOV"});
    ASSERT_EQ(antigos.size(), 3u);
    const size_t outros_tipos = Conta("MOVIM", "NO_REG=1 .AND. TIPO_REG<>16");
    ASSERT_GT(outros_tipos, 0u);  // purchases and adjustments sharing the number
    const auto linhas = Le("SISERNSV", "NO_REG=1", {"CODIGO_NFP", "QTDE", "VALOR"});
    ASSERT_EQ(linhas.size(), 3u);

    Status s = estoque_->IBDSinfServAfterPost(1);
    ASSERT_TRUE(s.ok()) << s.message();

    const auto novos = Le("MOVIM", "NO_REG=1 .AND. TIPO_REG=16", campos_);
    ASSERT_EQ(novos.size(), 3u);
    for (size_t i = 0; i < novos.size(); ++i) {
        SCOPED_TRACE(i);
        const Registro& m = novos[i];
        EXPECT_EQ(m.at("CODIGO_MOV"), "  " + std::to_string(4712 + i));
        EXPECT_EQ(m.at("NF"), "000341");
        EXPECT_EQ(m.at("CODITM_MOV"), linhas[i].at("CODIGO_NFP"));
        EXPECT_EQ(m.at("QTDE"), linhas[i].at("QTDE"));
        EXPECT_EQ(m.at("CUSTUNIT"), linhas[i].at("VALOR"));
        EXPECT_EQ(m.at("CODFOR"), "  100");
        EXPECT_EQ(m.at("TIPOMOV"), "0101");
        EXPECT_EQ(m.at("VENDEDOR"), "00001");
        EXPECT_EQ(m.at("USUARIO"), "0503QZSERV");
        EXPECT_EQ(m.at("DATMOV"), "05/03/2026");
        EXPECT_EQ(m.at("TIPO_REG"), "16");
        for (const Registro& a : antigos) EXPECT_NE(m.at("recno"), a.at("recno"));
    }
    EXPECT_EQ(Conta("MOVIM", "NO_REG=1 .AND. TIPO_REG<>16"), outros_tipos);
    VerificaIndices({"MOVIM"});
}

TEST_F(PostagemEstoqueTest, TwoOldMovementsAndThreeLinesGiveExactlyThree) {
    Inclui("SISERNSV", {{"NO_REG", "2"}, {"TIPO_REG", "16"}, {"CODIGO_NFP", "    2"}, {"QTDE", "3"},
                        {"VALOR", "12.5"}, {"VR_TOTAL", "37.5"}});
    ASSERT_EQ(Conta("MOVIM", "NO_REG=2 .AND. TIPO_REG=16"), 2u);

    ASSERT_TRUE(estoque_->IBDSinfServAfterPost(2).ok());

    const auto novos = Le("MOVIM", "NO_REG=2 .AND. TIPO_REG=16", campos_);
    ASSERT_EQ(novos.size(), 3u);
    EXPECT_EQ(novos[0].at("CODIGO_MOV"), "  5892");  // after 5891, the last visible record
    EXPECT_EQ(novos[2].at("CODITM_MOV"), "    2");
    EXPECT_EQ(novos[2].at("QTDE"), "3.0000");
    EXPECT_EQ(novos[2].at("CUSTUNIT"), "12.5000");
    EXPECT_EQ(novos[2].at("CODFOR"), "   45");
    VerificaIndices({"MOVIM", "SISERNSV"});
}

TEST_F(PostagemEstoqueTest, RpsWithoutMovementsLeavesMovimAlone) {
    // RPS 4 was cancelled: its movements are deleted, its lines too.
    std::string antes = ReadFile(dir_.path() / "MOVIM.dbf");
    ASSERT_TRUE(estoque_->IBDSinfServAfterPost(4).ok());
    EXPECT_EQ(ReadFile(dir_.path() / "MOVIM.dbf"), antes);
}

TEST_F(PostagemEstoqueTest, LastMovementNumberThatIsNoNumberStopsBeforeAnyChange) {
    UltimoMovimento("  ABC");
    std::string antes = ReadFile(dir_.path() / "MOVIM.dbf");
    Status s = estoque_->IBDSinfServAfterPost(1);
    EXPECT_TRUE(s.IsInvalidArgument()) << s.message();
    EXPECT_NE(s.message().find("ABC"), std::string::npos) << s.message();
    EXPECT_EQ(ReadFile(dir_.path() / "MOVIM.dbf"), antes);
}

TEST_F(PostagemEstoqueTest, UnknownRpsIsNotFound) {
    EXPECT_TRUE(estoque_->IBDSinfServAfterPost(12).IsNotFound());  // header deleted
    EXPECT_TRUE(estoque_->IBDSinfServAfterPost(99).IsNotFound());
}

}  // namespace
}  // namespace zv::test
