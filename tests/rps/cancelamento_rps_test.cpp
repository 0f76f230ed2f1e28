// Cancelling an RPS with its related records, and the renumbering after a
// run of cancellations from the list.
#include <filesystem>

#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

const char* const kTabelas[] = {"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "COBRANCA"};

class CancelamentoTest : public EmpresaTeste {
protected:
    void VerificaTudo() { VerificaIndices({std::begin(kTabelas), std::end(kTabelas)}); }
    std::string NfCan(int no_reg) {
        auto r = Le("SINFSERV", "NO_REG=" + std::to_string(no_reg), {"NF_CAN"});
        return r.empty() ? "?" : r[0].at("NF_CAN");
    }
    CancelamentoRps::Resultado DaLista(const std::string& no_reg, const std::string& nf_can = "") {
        return cancelamento_->CancelaDaLista(no_reg, nf_can, [this] {
            ++recargas_;
            return Status::OK();
        });
    }
    // Moves RPS 1 and its records (lines, movements and receivables of
    // TIPO_REG 16, collections 000001x) to number 16, all but those of
    // table `fica`, so that number 1 is free ("") or held only there.
    void LiberaNumero1(const std::string& fica) {
        const struct {
            const char* tabela;
            const char* filtro;
        } donos[] = {{"SINFSERV", "NO_REG=1"},
                     {"SISERNSV", "NO_REG=1"},
                     {"MOVIM", "NO_REG=1 .AND. TIPO_REG=16"},
                     {"SIRBMOV", "NO_REG=1 .AND. TIPO_REG=16"}};
        for (const auto& d : donos) {
            if (fica == d.tabela) continue;
            for (const Registro& r : Le(d.tabela, d.filtro, {}))
                Altera(d.tabela, std::stoul(r.at("recno")), {{"NO_REG", "16"}});
        }
        if (fica != "COBRANCA")
            for (const Registro& r : Le("COBRANCA", "LEFT(NUM_DUP,6)=='000001'", {"NUM_DUP"}))
                Altera("COBRANCA", std::stoul(r.at("recno")), {{"NUM_DUP", "000016" + r.at("NUM_DUP").substr(6)}});
    }
    // Physical numbers of the live records of `tabela` under `filtro`.
    std::vector<std::string> Registros(const std::string& tabela, const std::string& filtro) {
        std::vector<std::string> out;
        for (const Registro& r : Le(tabela, filtro, {})) out.push_back(r.at("recno"));
        return out;
    }
    int recargas_ = 0;
};

// RPS 5: three lines, three movements of type 0101 (one turned into 0098
// here), a receivable of type 16 and one of type 3, collection 000005A;
// MOVIM also holds purchases and adjustments with NO_REG 5.
struct CasoTipoNF {
    const char* tiponf;
    size_t linhas_restantes;
    size_t movimentos_apos_deletaGeral;
};

class CancelamentoPorTipoNF : public CancelamentoTest, public ::testing::WithParamInterface<CasoTipoNF> {};

TEST_P(CancelamentoPorTipoNF, EffectsPerTable) {
    const CasoTipoNF& c = GetParam();
    DefineTipoNF(c.tiponf);
    Altera("MOVIM", 5883, {{"TIPOMOV", "0098"}});
    const size_t outros_movimentos = Conta("MOVIM", "NO_REG=5 .AND. TIPO_REG<>16");
    ASSERT_GT(outros_movimentos, 0u);
    const size_t cobrancas = Conta("COBRANCA", "");

    ASSERT_TRUE(cancelamento_->deletaGeral(TabelaRelacionada::kMovim, 5).ok());
    EXPECT_EQ(Conta("MOVIM", "NO_REG=5 .AND. TIPO_REG=16"), c.movimentos_apos_deletaGeral);

    bool encontrada = false;
    Status s = cancelamento_->apagaRegistro("5", &encontrada);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE(encontrada);

    EXPECT_EQ(NfCan(5), "S");
    EXPECT_EQ(Conta("SISERNSV", "NO_REG=5"), c.linhas_restantes);
    EXPECT_EQ(Conta("MOVIM", "NO_REG=5 .AND. TIPO_REG=16"), 0u);
    EXPECT_EQ(Conta("MOVIM", "NO_REG=5 .AND. TIPO_REG<>16"), outros_movimentos);
    EXPECT_EQ(Conta("SIRBMOV", "NO_REG=5 .AND. TIPO_REG=16"), 0u);
    EXPECT_EQ(Conta("SIRBMOV", "NO_REG=5 .AND. TIPO_REG=3"), 1u);
    EXPECT_EQ(Conta("COBRANCA", "LEFT(NUM_DUP,6)=='000005'"), 0u);
    EXPECT_EQ(Conta("COBRANCA", ""), cobrancas - 1);
    // The other RPS are untouched.
    EXPECT_EQ(NfCan(3), "");
    EXPECT_EQ(Conta("SISERNSV", "NO_REG=3"), 4u);
    EXPECT_EQ(Conta("MOVIM", "NO_REG=3 .AND. TIPO_REG=16"), 4u);
    VerificaTudo();
}

INSTANTIATE_TEST_SUITE_P(TipoNF, CancelamentoPorTipoNF,
                         ::testing::Values(CasoTipoNF{"SINF019", 3, 0},  // lines stay, every movement goes
                                           CasoTipoNF{"SINF001", 0, 2},  // lines go, only 0098 by deletaGeral
                                           CasoTipoNF{"sinf019", 0, 2}),  // compared exactly
                         [](const auto& info) { return std::string(info.param.tiponf); });

TEST_F(CancelamentoTest, FromTheListAsksStartsTheTransmitterAndTellsTheOutcome) {
    struct Caso {
        bool emite_nfse;
        std::vector<std::string> chamadas;
    } casos[] = {{true, {"8"}}, {false, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.emite_nfse);
        SetUp();
        estado_.Reinicia();
        ctx_.emite_nfse = c.emite_nfse;
        cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
        ui_ = UiRoteirizada();
        transmissor_.chamadas.clear();
        recargas_ = 0;
        ui_.respostas = {true};

        EXPECT_EQ(DaLista("8"), CancelamentoRps::Resultado::kCancelada);

        ASSERT_EQ(ui_.falas.size(), 2u);
        EXPECT_EQ(ui_.falas[0].tipo, "pergunta");
        EXPECT_EQ(ui_.falas[0].titulo, "QZTAVU INFORMA !");
        EXPECT_EQ(ui_.falas[0].texto,
                  "Estes registro será apagado do sistema.\r\n      Deseja realizar esta operação ?");
        EXPECT_EQ(ui_.falas[1].tipo, "alerta");
        EXPECT_EQ(ui_.falas[1].titulo, "ZAVerovod Informa !");
        EXPECT_EQ(ui_.falas[1].texto, "RPS cancelada com sucesso!");
        EXPECT_EQ(ui_.falas[1].velocidade, 3);
        EXPECT_EQ(ui_.falas[1].espera, 2);
        EXPECT_EQ(transmissor_.chamadas, c.chamadas);
        EXPECT_EQ(estado_.cancelamentos, 1);
        EXPECT_EQ(recargas_, 1);
        EXPECT_EQ(NfCan(8), "S");
        EXPECT_EQ(Conta("COBRANCA", "LEFT(NUM_DUP,6)=='000008'"), 0u);
        VerificaTudo();
    }
}

TEST_F(CancelamentoTest, AnsweringNoChangesNothing) {
    ui_.respostas = {false};
    std::string antes = ReadFile(dir_.path() / "SINFSERV.dbf");
    EXPECT_EQ(DaLista("8"), CancelamentoRps::Resultado::kNada);
    EXPECT_EQ(ReadFile(dir_.path() / "SINFSERV.dbf"), antes);
    EXPECT_TRUE(transmissor_.chamadas.empty());
    EXPECT_EQ(estado_.cancelamentos, 0);
    EXPECT_EQ(recargas_, 0);
}

TEST_F(CancelamentoTest, AlreadyCancelledOnlyTellsAndCallsTheTransmitterAgain) {
    for (bool emite : {true, false}) {
        SCOPED_TRACE(emite);
        ctx_.emite_nfse = emite;
        cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
        ui_ = UiRoteirizada();
        transmissor_.chamadas.clear();
        std::string antes = ReadFile(dir_.path() / "SINFSERV.dbf");

        EXPECT_EQ(DaLista("4", "S"), CancelamentoRps::Resultado::kJaCancelada);

        ASSERT_EQ(ui_.falas.size(), 1u);
        EXPECT_EQ(ui_.falas[0].tipo, "alerta");
        EXPECT_EQ(ui_.falas[0].titulo, "ZAVerovod Informa !");
        EXPECT_EQ(ui_.falas[0].texto, "RPS já cancelada anteriormente");
        EXPECT_EQ(ui_.falas[0].velocidade, 2);
        EXPECT_EQ(ui_.falas[0].espera, 4);
        EXPECT_EQ(transmissor_.chamadas, emite ? std::vector<std::string>{"4"} : std::vector<std::string>{});
        EXPECT_EQ(ReadFile(dir_.path() / "SINFSERV.dbf"), antes);
        EXPECT_EQ(estado_.cancelamentos, 0);
    }
}

TEST_F(CancelamentoTest, FailureShowsTheGuardMessageAndSkipsTheRest) {
    // SIRBMOV is the third table the cancellation writes (MOVIM is read
    // before anything is written, so its loss would stop it untouched).
    std::filesystem::remove(dir_.path() / "SIRBMOV.dbf");
    ui_.respostas = {true};

    EXPECT_EQ(DaLista("8"), CancelamentoRps::Resultado::kFalhou);

    ASSERT_EQ(ui_.falas.size(), 2u);
    EXPECT_EQ(ui_.falas[1].tipo, "mensagem");
    EXPECT_EQ(ui_.falas[1].texto.rfind("Não vou possível realizar a operação.\r", 0), 0u) << ui_.falas[1].texto;
    EXPECT_NE(ui_.falas[1].texto.find("SIRBMOV"), std::string::npos) << ui_.falas[1].texto;
    EXPECT_EQ(transmissor_.chamadas, std::vector<std::string>{"8"});  // asked before any record was touched
    EXPECT_EQ(estado_.cancelamentos, 0);
    EXPECT_EQ(recargas_, 0);
    EXPECT_EQ(NfCan(8), "");  // the header is marked last
    EXPECT_EQ(Conta("SISERNSV", "NO_REG=8"), 0u);  // what was written stays
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

TEST_F(CancelamentoTest, RpsNoLongerInSinfservIsReportedNotCounted) {
    ui_.respostas = {true};
    EXPECT_EQ(DaLista("12"), CancelamentoRps::Resultado::kFalhou);  // header deleted by another program
    ASSERT_EQ(ui_.falas.size(), 2u);
    EXPECT_EQ(ui_.falas[1].texto, "Não vou possível realizar a operação.\rA RPS 12 não existe mais em SINFSERV.");
    EXPECT_TRUE(transmissor_.chamadas.empty());
    EXPECT_EQ(estado_.cancelamentos, 0);
}

TEST_F(CancelamentoTest, EmptyListRowIsIgnored) {
    EXPECT_EQ(DaLista(""), CancelamentoRps::Resultado::kNada);
    EXPECT_TRUE(ui_.falas.empty());
}

// Five RPS at start-up: the fourth cancellation renumbers the first
// SINFSERV record (made RPS 12 here) and moves its related records.
TEST_F(CancelamentoTest, FourthCancellationOfFiveRenumbersTheFirstRps) {
    ctx_.total_registros_rps = 5;
    cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
    LiberaNumero1("");
    Altera("SINFSERV", 1, {{"NO_REG", "12"}});
    Inclui("COBRANCA", {{"NUM_DUP", "0000122"}, {"CODCLI_DUP", "100"}});
    Inclui("COBRANCA", {{"NUM_DUP", "NOSSO"}});  // not an RPS's: skipped
    const uint32_t linha = Inclui("SISERNSV", {{"NO_REG", "12"}, {"TIPO_REG", "16"}, {"CODIGO_NFP", "   10"}});
    const uint32_t mov98 = Inclui("MOVIM", {{"CODIGO_MOV", "  5893"}, {"NO_REG", "12"}, {"TIPO_REG", "16"},
                                            {"TIPOMOV", "0098"}, {"CODITM_MOV", "   10"}});
    const uint32_t mov101 = Inclui("MOVIM", {{"CODIGO_MOV", "  5894"}, {"NO_REG", "12"}, {"TIPO_REG", "16"},
                                             {"TIPOMOV", "0101"}, {"CODITM_MOV", "   10"}});
    const uint32_t rb16 = Inclui("SIRBMOV", {{"NO_REG", "12"}, {"TIPO_REG", "16"}, {"NUMERO_DOC", "000352/2"}});
    const uint32_t rb10 = Inclui("SIRBMOV", {{"NO_REG", "12"}, {"TIPO_REG", "10"}, {"NUMERO_DOC", "001512/1"}});
    const auto movimentos_rps16 = Le("MOVIM", "NO_REG=16 .AND. TIPO_REG=16", {"CODIGO_MOV", "NF"});

    for (const char* rps : {"5", "8", "11"}) {
        ui_.respostas = {true};
        ASSERT_EQ(DaLista(rps), CancelamentoRps::Resultado::kCancelada) << rps;
    }
    EXPECT_EQ(Le("SINFSERV", "", {"NO_REG"})[0].at("NO_REG"), "12");

    ui_.respostas = {true};
    ASSERT_EQ(DaLista("13"), CancelamentoRps::Resultado::kCancelada);
    EXPECT_EQ(estado_.cancelamentos, 4);

    auto primeiro = Le("SINFSERV", "", {"NO_REG"})[0];
    EXPECT_EQ(primeiro.at("recno"), "1");
    EXPECT_EQ(primeiro.at("NO_REG"), "1");
    auto num_dup = [&](const std::string& prefixo) {
        std::vector<std::string> out;
        for (const Registro& r : Le("COBRANCA", "LEFT(NUM_DUP,6)=='" + prefixo + "'", {"NUM_DUP"}))
            out.push_back(r.at("NUM_DUP"));
        return out;
    };
    EXPECT_EQ(num_dup("000001"), (std::vector<std::string>{"0000012"}));
    EXPECT_TRUE(num_dup("000012").empty());
    EXPECT_EQ(Conta("COBRANCA", "NUM_DUP='NOSSO'"), 1u);

    auto no_reg_de = [&](const std::string& tabela, uint32_t recno) {
        for (const Registro& r : Le(tabela, "RECNO()=" + std::to_string(recno), {"NO_REG"})) return r.at("NO_REG");
        return std::string("?");
    };
    EXPECT_EQ(no_reg_de("SISERNSV", linha), "1");
    EXPECT_EQ(no_reg_de("MOVIM", mov98), "1");
    EXPECT_EQ(no_reg_de("MOVIM", mov101), "12");  // only type 0098 moves
    EXPECT_EQ(no_reg_de("SIRBMOV", rb16), "1");
    EXPECT_EQ(no_reg_de("SIRBMOV", rb10), "12");  // only type 16 moves
    // The renumbering post rewrote no movements: other RPS' are as they were.
    EXPECT_EQ(Le("MOVIM", "NO_REG=16 .AND. TIPO_REG=16", {"CODIGO_MOV", "NF"}), movimentos_rps16);
    VerificaTudo();
}

// The renumbering after the cancellation that makes the count (two RPS at
// start-up: the first) gives the first SINFSERV record, RPS 3, number 1 only
// when number 1 is free: no other SINFSERV record holds it, and no line,
// movement, receivable or collection of number 1 is there to be merged
// with RPS 3's. Otherwise nothing is renumbered, the operator is told why,
// and the cancellation stays done.
struct CasoRenumeracao {
    const char* nome;
    const char* tiponf;
    const char* cancela;  // the RPS cancelled from the list
    const char* fica;     // where number 1 keeps records ("" : free; "CANCELADA": a cancelled RPS 1)
    const char* recusa;   // the message; nullptr when RPS 3 becomes number 1
};

void PrintTo(const CasoRenumeracao& c, std::ostream* os) { *os << c.nome; }

class Renumeracao : public CancelamentoTest, public ::testing::WithParamInterface<CasoRenumeracao> {};

TEST_P(Renumeracao, NeverGivesNorMergesANumberThatIsHeld) {
    const CasoRenumeracao& c = GetParam();
    DefineTipoNF(c.tiponf);
    const std::string fica = c.fica;
    LiberaNumero1(fica == "CANCELADA" ? "SINFSERV" : fica);
    if (fica == "CANCELADA") Altera("SINFSERV", 2, {{"NF_CAN", "S"}});
    ctx_.total_registros_rps = 2;
    cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
    ASSERT_EQ(Le("SINFSERV", "", {"NO_REG"})[0].at("NO_REG"), "3");
    const bool linhas_ficam = std::string(c.tiponf) == "SINF019" || std::string(c.cancela) != "3";
    const auto linhas_de_3 = Registros("SISERNSV", "NO_REG=3");
    const struct {
        const char* tabela;
        const char* filtro;
    } do_numero1[] = {{"SINFSERV", "NO_REG=1"},
                      {"SISERNSV", "NO_REG=1"},
                      {"MOVIM", "NO_REG=1 .AND. TIPO_REG=16"},
                      {"SIRBMOV", "NO_REG=1 .AND. TIPO_REG=16"},
                      {"COBRANCA", "LEFT(NUM_DUP,6)=='000001'"}};
    std::vector<std::vector<std::string>> antes;
    for (const auto& d : do_numero1) antes.push_back(Registros(d.tabela, d.filtro));

    ui_.respostas = {true};
    EXPECT_EQ(DaLista(c.cancela), CancelamentoRps::Resultado::kCancelada);
    // The cancelled RPS, under the number it has now.
    const bool renumerada = c.recusa == nullptr && std::string(c.cancela) == "3";
    EXPECT_EQ(NfCan(renumerada ? 1 : std::stoi(c.cancela)), "S");
    EXPECT_EQ(estado_.cancelamentos, 1);
    EXPECT_EQ(recargas_, 1);

    if (c.recusa == nullptr) {
        EXPECT_EQ(ui_.Textos(), (std::vector<std::string>{
                                    "Estes registro será apagado do sistema.\r\n      Deseja realizar esta operação ?",
                                    "RPS cancelada com sucesso!"}));
        EXPECT_EQ(Le("SINFSERV", "", {"NO_REG"})[0].at("NO_REG"), "1");
        EXPECT_EQ(Conta("SINFSERV", "NO_REG=1"), 1u);
        EXPECT_EQ(Conta("SINFSERV", "NO_REG=3"), 0u);
        EXPECT_EQ(Registros("SISERNSV", "NO_REG=1"), linhas_ficam ? linhas_de_3 : std::vector<std::string>{});
    } else {
        ASSERT_EQ(ui_.falas.size(), 3u);
        EXPECT_EQ(ui_.falas[1].tipo, "mensagem");
        EXPECT_EQ(ui_.falas[1].titulo, "ZAVerovod Informa !");
        EXPECT_EQ(ui_.falas[1].texto, c.recusa);
        EXPECT_EQ(ui_.falas[1].icone, IconeMensagem::kAviso);
        EXPECT_EQ(ui_.falas[2].texto, "RPS cancelada com sucesso!");
        // Nothing renumbered: RPS 3 and number 1 keep their records.
        EXPECT_EQ(Le("SINFSERV", "", {"NO_REG"})[0].at("NO_REG"), "3");
        for (size_t i = 0; i < std::size(do_numero1); ++i)
            EXPECT_EQ(Registros(do_numero1[i].tabela, do_numero1[i].filtro), antes[i]) << do_numero1[i].tabela;
        EXPECT_EQ(Registros("SISERNSV", "NO_REG=3"), linhas_ficam ? linhas_de_3 : std::vector<std::string>{});
    }
    VerificaTudo();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Renumeracao,
    ::testing::Values(
        CasoRenumeracao{"NumeroLivre", "SINF001", "8", "", nullptr},
        CasoRenumeracao{"NumeroLivrePrimeiraCancelada", "SINF019", "3", "", nullptr},
        CasoRenumeracao{"OutraRpsTemONumero", "SINF001", "8", "SINFSERV",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já é de outra RPS em SINFSERV."},
        CasoRenumeracao{"PrimeiraCanceladaEOutraTemONumero", "SINF019", "3", "SINFSERV",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já é de outra RPS em SINFSERV."},
        CasoRenumeracao{"RpsCanceladaTemONumero", "SINF001", "8", "CANCELADA",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já é de outra RPS em SINFSERV."},
        CasoRenumeracao{"ServicosDoNumero1", "SINF001", "8", "SISERNSV",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já tem serviços em SISERNSV."},
        CasoRenumeracao{"MovimentosDoNumero1", "SINF001", "8", "MOVIM",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já tem movimentos de estoque em "
                        "MOVIM."},
        CasoRenumeracao{"RecebiveisDoNumero1", "SINF001", "8", "SIRBMOV",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já tem contas a receber em SIRBMOV."},
        CasoRenumeracao{"CobrancasDoNumero1", "SINF019", "8", "COBRANCA",
                        "A RPS 3 não foi renumerada para 1, porque o número 1 já tem cobranças em COBRANCA."}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace zv::test
