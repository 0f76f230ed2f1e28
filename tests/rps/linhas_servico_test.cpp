// Service lines of an RPS: refusals, the panel's checks, confirm with the
// total and the movements, leave, and the only-line cancellation.

#include <cmath>

#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

using Acao = LinhasServicoRps::AcaoTecla;
using AcaoDetalhe = LinhasServicoRps::AcaoDetalhe;

class LinhasTest : public EmpresaTeste {
protected:
    void SetUp() override {
        EmpresaTeste::SetUp();
        linhas_ = std::make_unique<LinhasServicoRps>(ctx_, cancelamento_.get(), estoque_.get());
    }
    void Abre(const std::string& no_reg, const std::string& nfes = "", const std::string& nf_can = "") {
        LinhaListaRps rps{no_reg, "", nf_can, nfes};
        Status s = linhas_->DetalhaNFS(rps);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    double Total(int no_reg) {
        auto r = Le("SINFSERV", "NO_REG=" + std::to_string(no_reg), {"VRTOTAL_NF"});
        return r.empty() ? -1 : std::stod(r[0].at("VRTOTAL_NF"));
    }
    // Changes line `linha` through the panel.
    void MudaLinha(size_t linha, double qtde, double valor, double desconto) {
        LinhaPainel p;
        Acao acao;
        ASSERT_TRUE(linhas_->TeclaEnter(linha, &p, &acao).ok());
        ASSERT_EQ(acao, Acao::kAbrePainel);
        p.qtde = qtde;
        p.valor = valor;
        p.desconto = desconto;
        CampoPainel foco;
        ASSERT_TRUE(linhas_->btnGravaProdClick(p, &foco)) << ::testing::PrintToString(ui_.Textos());
    }
    std::unique_ptr<LinhasServicoRps> linhas_;
};

TEST_F(LinhasTest, OpensOnlyTheLinesOfTheRps) {
    Abre("1");
    EXPECT_EQ(linhas_->QuantidadeLinhas(), 3u);  // the third one is SISERNSV's last record
    Abre("9");
    EXPECT_EQ(linhas_->QuantidadeLinhas(), 40u);
    Abre("4");
    EXPECT_EQ(linhas_->QuantidadeLinhas(), 0u);  // cancelled: its lines are deleted
}

TEST_F(LinhasTest, AuthorisedOrCancelledRpsRefusesEveryChange) {
    struct Caso {
        const char* nfes;
        const char* nf_can;
        char tecla;  // D(elete), I(nsert), E(nter)
        const char* texto;
    } casos[] = {
        {"H", "", 'D', "RPS autorizada, não é possivel alterar seus dados."},
        {"P", "", 'E', "RPS autorizada, não é possivel alterar seus dados."},
        {"P", "", 'I', "RPS  autorizada, não é possivel alterar seus dados."},
        {"", "S", 'D', "RPS cancelada, não é possivel alterar seus dados."},
        {"H", "S", 'D', "RPS cancelada, não é possivel alterar seus dados."},
        {"", "S", 'I', "RPS cancelada, não é possivel alterar seus dados."},
        {"", "S", 'E', "RPS cancelada, não é possivel alterar seus dados."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nfes) + "/" + c.nf_can + "/" + c.tecla);
        ui_ = UiRoteirizada();
        Abre("6", c.nfes, c.nf_can);
        LinhaPainel p;
        Acao acao = Acao::kAbrePainel;
        Status s;
        if (c.tecla == 'D') s = linhas_->TeclaDelete(0, &acao);
        if (c.tecla == 'E') s = linhas_->TeclaEnter(0, &p, &acao);
        ASSERT_TRUE(s.ok()) << s.message();
        if (c.tecla == 'I') acao = linhas_->TeclaInsert(&p);
        EXPECT_EQ(acao, Acao::kNada);
        ASSERT_EQ(ui_.falas.size(), 1u);
        EXPECT_EQ(ui_.falas[0].tipo, "alerta");
        EXPECT_EQ(ui_.falas[0].titulo, "ZAVerovod Informa !");
        EXPECT_EQ(ui_.falas[0].texto, c.texto);
        EXPECT_EQ(ui_.falas[0].velocidade, 3);
        EXPECT_EQ(ui_.falas[0].espera, 4);
        EXPECT_FALSE(linhas_->painel_aberto());
        EXPECT_FALSE(estado_.alterado);
        EXPECT_EQ(linhas_->linhas()->ChangeCount(), 0u);
    }
}

TEST_F(LinhasTest, ProductCodeIsRightAlignedAndLookedUp) {
    struct Caso {
        const char* digitado;
        const char* codigo;
        const char* descricao;
        bool aceito;
    } casos[] = {
        {"12", "   12", "", true},  // not in ITEM: not refused
        {" 25 ", "   25", "Conserto de camara de ar", true},
        {"1001", " 1001", "MÃO DE OBRA DE MONTAGEM", true},
        // Cut to five characters it would name service 12345: kept as typed
        // and refused.
        {"123456", "123456", "", false},
        {"   ", "", "", true},
    };
    for (const Caso& c : casos) {
        std::string codigo = "x", descricao = "x";
        Status s = linhas_->dbedtProdExit(c.digitado, &codigo, &descricao);
        EXPECT_EQ(s.ok(), c.aceito) << c.digitado;
        EXPECT_EQ(codigo, c.codigo) << c.digitado;
        EXPECT_EQ(descricao, c.descricao) << c.digitado;
    }
}

TEST(TotalLinha, UnitValueTimesQuantityLessDiscount) {
    EXPECT_DOUBLE_EQ(LinhasServicoRps::TotalLinha(3, 10, 5), 25);
    EXPECT_DOUBLE_EQ(LinhasServicoRps::TotalLinha(1, 10, 15), -5);
    EXPECT_DOUBLE_EQ(LinhasServicoRps::TotalLinha(2.5, 48, 0), 120);
}

TEST_F(LinhasTest, PanelRefusesBadLinesWithTheirMessageAndField) {
    struct Caso {
        LinhaPainel painel;
        const char* texto;  // the message's beginning
        CampoPainel foco;
    } casos[] = {
        {{"", "", 1, 10, 0}, "Serviço Inválido", CampoPainel::kProduto},
        {{"   ", "", 0, 0, 0}, "Serviço Inválido", CampoPainel::kProduto},
        {{"10", "", 0, 10, 0}, " Quantidade Inválida", CampoPainel::kQtde},
        {{"10", "", -1, 0, 0}, " Quantidade Inválida", CampoPainel::kQtde},
        {{"10", "", 1, 0, 0}, "Custo Serviço Inválido", CampoPainel::kValorUnit},
        {{"10", "", 1, 10, 15}, "Serviço não pode ter valor total negativo.", CampoPainel::kValorUnit},
        // RPS 1 holds item 10 with this complement already.
        {{"10", "MEDIDA 275/80R22.5", 1, 10, 0}, "Serviço já cadastro na RPS.\r         ", CampoPainel::kProduto},
        // What the copy refuses is said as it is, on the field it concerns.
        {{"10", std::string(301, 'X'), 1, 10, 0}, "Campo COMPL: o texto tem 301", CampoPainel::kComplemento},
        {{"10", "RECAPAGEM \xE2\x9C\x93", 1, 10, 0}, "Campo COMPL: o caractere", CampoPainel::kComplemento},
        {{"10", "", 1e20, 10, 0}, "O valor", CampoPainel::kQtde},
        {{"10", "", 1, 1e20, 0}, "O valor", CampoPainel::kValorUnit},
        {{"10", "", 1, 10, -5}, "Desconto Inválido", CampoPainel::kDesconto},
        {{"10", "", 1, 10, std::nan("")}, "Desconto Inválido", CampoPainel::kDesconto},
        {{"10", "", std::nan(""), 10, 0}, " Quantidade Inválida", CampoPainel::kQtde},
        {{"10", "", 1, std::nan(""), 0}, "Custo Serviço Inválido", CampoPainel::kValorUnit},
        // Cut to five characters it would be another service's code.
        {{"123456", "", 1, 10, 0}, "Serviço Inválido: o código", CampoPainel::kProduto},
    };
    Abre("1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ui_ = UiRoteirizada();
        LinhaPainel p;
        ASSERT_EQ(linhas_->TeclaInsert(&p), Acao::kAbrePainel);
        CampoPainel foco = CampoPainel::kNenhum;
        EXPECT_FALSE(linhas_->btnGravaProdClick(c.painel, &foco));
        EXPECT_EQ(foco, c.foco);
        ASSERT_EQ(ui_.falas.size(), 1u);
        EXPECT_EQ(ui_.falas[0].titulo, "ZaVerovod Informa ?");
        EXPECT_EQ(ui_.falas[0].icone, IconeMensagem::kPergunta);
        EXPECT_EQ(ui_.falas[0].texto.rfind(c.texto, 0), 0u) << ui_.falas[0].texto;
        EXPECT_TRUE(linhas_->painel_aberto());
        EXPECT_EQ(linhas_->QuantidadeLinhas(), 3u);
        EXPECT_FALSE(estado_.alterado);
        linhas_->btnCancelaProdClick();
    }
}

TEST_F(LinhasTest, ZeroDiscountEmptyComplementAndZeroTotalAreAccepted) {
    Abre("1");
    LinhaPainel p;
    ASSERT_EQ(linhas_->TeclaInsert(&p), Acao::kAbrePainel);
    CampoPainel foco;
    EXPECT_TRUE(linhas_->btnGravaProdClick({"25", "", 1, 10, 10}, &foco));
    EXPECT_TRUE(ui_.falas.empty());
    EXPECT_EQ(linhas_->QuantidadeLinhas(), 4u);
    EXPECT_TRUE(estado_.alterado);
    // Changing a line to its own item and complement is no duplicate.
    MudaLinha(0, 5, 385, 0);
}

// VRTOTAL_NF = sum of the lines' VR_TOTAL - VR_DESC (line discounts are in
// the line totals already).
TEST_F(LinhasTest, ConfirmSavesLinesTotalAndMovements) {
    Altera("SINFSERV", 10, {{"VR_DESC", "2"}});  // RPS 11
    Altera("MOVIM", 5891, {{"CODIGO_MOV", "  4711"}});
    Abre("11");
    MudaLinha(0, 3, 10, 5);  // 25
    MudaLinha(1, 1, 40, 0);  // 40
    EXPECT_TRUE(estado_.alterado);

    AcaoDetalhe acao;
    Status s = linhas_->btnConfirmaClick(nullptr, &acao);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(acao, AcaoDetalhe::kFechaDetalhe);
    EXPECT_FALSE(estado_.alterado);
    EXPECT_TRUE(ui_.falas.empty());

    EXPECT_DOUBLE_EQ(Total(11), 63);
    auto gravadas = Le("SISERNSV", "NO_REG=11", {"CODIGO_NFP", "QTDE", "VALOR", "VRDESCONTO", "VR_TOTAL"});
    ASSERT_EQ(gravadas.size(), 2u);
    EXPECT_EQ(gravadas[0].at("VR_TOTAL"), "25.0000");
    EXPECT_EQ(gravadas[0].at("VRDESCONTO"), "5.00");
    EXPECT_EQ(gravadas[1].at("VALOR"), "40.0000");
    auto movimentos = Le("MOVIM", "NO_REG=11 .AND. TIPO_REG=16",
                         {"CODIGO_MOV", "NF", "CODITM_MOV", "QTDE", "CUSTUNIT", "CODFOR", "USUARIO"});
    ASSERT_EQ(movimentos.size(), 2u);
    EXPECT_EQ(movimentos[0].at("CODIGO_MOV"), "  4712");
    EXPECT_EQ(movimentos[1].at("CODIGO_MOV"), "  4713");
    EXPECT_EQ(movimentos[0].at("NF"), "000351");
    EXPECT_EQ(movimentos[0].at("CODITM_MOV"), "   25");
    EXPECT_EQ(movimentos[0].at("QTDE"), "3.0000");
    EXPECT_EQ(movimentos[0].at("CUSTUNIT"), "10.0000");
    EXPECT_EQ(movimentos[1].at("CUSTUNIT"), "40.0000");
    EXPECT_EQ(movimentos[1].at("CODFOR"), "  999");
    EXPECT_EQ(movimentos[1].at("USUARIO"), "0503QZSERV");
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

TEST_F(LinhasTest, ConfirmCountsLineDiscountsOnce) {
    // RPS 15: 810 (after a line discount of 10) + 72 + 50, no RPS discount.
    Abre("15");
    AcaoDetalhe acao;
    ASSERT_TRUE(linhas_->btnConfirmaClick(nullptr, &acao).ok());
    EXPECT_DOUBLE_EQ(Total(15), 932);
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

TEST_F(LinhasTest, ConfirmWritesAddedAndRemovedLines) {
    Abre("1");
    LinhaPainel p;
    ASSERT_EQ(linhas_->TeclaInsert(&p), Acao::kAbrePainel);
    CampoPainel foco;
    ASSERT_TRUE(linhas_->btnGravaProdClick({"12", "NOVA", 2, 30, 0}, &foco));
    ui_.respostas = {true};
    Acao acao;
    ASSERT_TRUE(linhas_->TeclaDelete(1, &acao).ok());  // the line of item 101
    EXPECT_EQ(acao, Acao::kFocaConfirma);
    EXPECT_EQ(ui_.falas.back().titulo, "QZTAVU INFORMA 1");
    EXPECT_EQ(ui_.falas.back().texto,
              "Este serviço será apagado do sistema.\r\n      Deseja realizar esta operação ?");

    AcaoDetalhe fim;
    ASSERT_TRUE(linhas_->btnConfirmaClick(nullptr, &fim).ok());
    auto gravadas = Le("SISERNSV", "NO_REG=1", {"CODIGO_NFP", "COMPL", "TIPO_REG", "VR_TOTAL"});
    ASSERT_EQ(gravadas.size(), 3u);
    EXPECT_EQ(gravadas[0].at("CODIGO_NFP"), "   10");
    EXPECT_EQ(gravadas[1].at("CODIGO_NFP"), "    2");
    EXPECT_EQ(gravadas[2].at("CODIGO_NFP"), "   12");
    EXPECT_EQ(gravadas[2].at("COMPL"), "NOVA");
    EXPECT_EQ(gravadas[2].at("TIPO_REG"), "16");
    EXPECT_DOUBLE_EQ(Total(1), 1540 + 100 + 60);
    EXPECT_EQ(Conta("MOVIM", "NO_REG=1 .AND. TIPO_REG=16"), 3u);
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

// A change that cannot be written is shown; no total is saved and the
// changes stay pending with the detail open.
TEST_F(LinhasTest, ConfirmWithAChangeThatCannotBeWrittenSavesNoTotal) {
    Abre("11");
    MudaLinha(0, 3, 10, 5);
    MudaLinha(1, 1, 40, 0);
    Apaga("SISERNSV", 65);  // another program removes the second line meanwhile
    const std::string movim_antes = ReadFile(dir_.path() / "MOVIM.dbf");

    AcaoDetalhe acao;
    ASSERT_TRUE(linhas_->btnConfirmaClick(nullptr, &acao).ok());

    EXPECT_EQ(acao, AcaoDetalhe::kPermanece);
    ASSERT_EQ(ui_.falas.size(), 1u);
    const std::string& texto = ui_.falas[0].texto;
    EXPECT_EQ(ui_.falas[0].icone, IconeMensagem::kErro);
    EXPECT_NE(texto.find("Alteração (NO_REG=11, CODIGO_NFP='    2', COMPL='')"), std::string::npos) << texto;
    EXPECT_NE(texto.find("não encontrado"), std::string::npos) << texto;
    EXPECT_DOUBLE_EQ(Total(11), 135);
    EXPECT_EQ(ReadFile(dir_.path() / "MOVIM.dbf"), movim_antes);
    EXPECT_TRUE(estado_.alterado);
    EXPECT_EQ(linhas_->linhas()->ChangeCount(), 1u);
    VerificaIndices({"SINFSERV", "SISERNSV"});
}

TEST_F(LinhasTest, OnlyLineAsksToCancelTheRps) {
    struct Caso {
        std::deque<bool> respostas;
        Acao acao;
        const char* nf_can;
        size_t perguntas;
    } casos[] = {
        {{true, true}, Acao::kRpsCancelada, "S", 2},
        {{true, false}, Acao::kNada, "", 2},
        {{false}, Acao::kNada, "", 1},
    };
    for (const Caso& c : casos) {
        SetUp();
        estado_.Reinicia();
        ui_ = UiRoteirizada();
        Apaga("SISERNSV", 65);  // RPS 11 keeps one line
        Abre("11");
        ASSERT_EQ(linhas_->QuantidadeLinhas(), 1u);
        ui_.respostas = c.respostas;
        Acao acao;
        ASSERT_TRUE(linhas_->TeclaDelete(0, &acao).ok());
        EXPECT_EQ(acao, c.acao);
        ASSERT_EQ(ui_.falas.size(), c.perguntas);
        if (c.perguntas == 2) {
            EXPECT_EQ(ui_.falas[1].titulo, "QZTAVU INFORMA 1");
            EXPECT_EQ(ui_.falas[1].texto, "Esta NF serviço ficará sem produtos.\r\n      Deseja excluí-la ?");
        }
        auto r = Le("SINFSERV", "NO_REG=11", {"NF_CAN"});
        EXPECT_EQ(r.at(0).at("NF_CAN"), c.nf_can);
        EXPECT_TRUE(transmissor_.chamadas.empty());
        // Answered No: the flag stays set, so leaving still asks.
        EXPECT_EQ(estado_.alterado, c.acao != Acao::kRpsCancelada);
        VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "COBRANCA"});
    }
}

TEST_F(LinhasTest, LeaveAsksOnlyWithChangesAndDiscardsOnNo) {
    Abre("11");
    AcaoDetalhe acao;
    ASSERT_TRUE(linhas_->btnSairClick(&acao).ok());
    EXPECT_EQ(acao, AcaoDetalhe::kFechaDetalhe);
    EXPECT_TRUE(ui_.falas.empty());

    MudaLinha(0, 3, 10, 5);
    ui_.respostas = {false};
    ASSERT_TRUE(linhas_->btnSairClick(&acao).ok());
    EXPECT_EQ(acao, AcaoDetalhe::kFechaDetalhe);
    ASSERT_EQ(ui_.falas.size(), 1u);
    EXPECT_EQ(ui_.falas[0].titulo, "ZaVerovod Informa ?");
    EXPECT_EQ(ui_.falas[0].texto, "Deseja gravar o registro ?");
    EXPECT_EQ(linhas_->linhas()->ChangeCount(), 0u);
    EXPECT_FALSE(estado_.alterado);
    EXPECT_DOUBLE_EQ(Total(11), 135);

    MudaLinha(0, 3, 10, 5);
    ui_.respostas = {true};
    ASSERT_TRUE(linhas_->btnSairClick(&acao).ok());
    EXPECT_EQ(acao, AcaoDetalhe::kFechaDetalhe);
    EXPECT_DOUBLE_EQ(Total(11), 25 + 100);
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

TEST_F(LinhasTest, CancellingThePanelClearsTheChangedFlagUnlessLinesArePending) {
    Abre("11");
    ui_.respostas = {false};
    Acao acao;
    ASSERT_TRUE(linhas_->TeclaDelete(0, &acao).ok());
    EXPECT_TRUE(estado_.alterado);  // set before the question
    LinhaPainel p;
    ASSERT_EQ(linhas_->TeclaInsert(&p), Acao::kAbrePainel);
    linhas_->btnCancelaProdClick();
    EXPECT_FALSE(linhas_->painel_aberto());
    EXPECT_FALSE(estado_.alterado);

    MudaLinha(0, 3, 10, 5);
    ASSERT_TRUE(linhas_->TeclaEnter(1, &p, &acao).ok());
    EXPECT_EQ(p.codigo, "    2");
    EXPECT_DOUBLE_EQ(p.qtde, 4);
    linhas_->btnCancelaProdClick();
    EXPECT_TRUE(estado_.alterado);  // the first line is still pending
}

TEST_F(LinhasTest, ConfirmSavesALineStillInThePanelWithItsChecks) {
    Abre("11");
    LinhaPainel p;
    Acao acao;
    ASSERT_TRUE(linhas_->TeclaEnter(0, &p, &acao).ok());
    p.qtde = 0;
    AcaoDetalhe fim;
    ASSERT_TRUE(linhas_->btnConfirmaClick(&p, &fim).ok());
    EXPECT_EQ(fim, AcaoDetalhe::kPermanece);
    EXPECT_EQ(ui_.Textos(), std::vector<std::string>{" Quantidade Inválida"});
    p.qtde = 2;
    ASSERT_TRUE(linhas_->btnConfirmaClick(&p, &fim).ok());
    EXPECT_EQ(fim, AcaoDetalhe::kFechaDetalhe);
    EXPECT_DOUBLE_EQ(Total(11), 70 + 100);
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM"});
}

// The lines of RPS X are on screen while RPS Y is cancelled from the list:
// only Y's movements change.
TEST_F(LinhasTest, CancellingAnotherRpsLeavesTheShownRpsMovementsAlone) {
    for (const char* tiponf : {"SINF001", "SINF019"}) {
        SCOPED_TRACE(tiponf);
        SetUp();
        estado_.Reinicia();
        DefineTipoNF(tiponf);
        const std::vector<std::string> campos = {"CODIGO_MOV", "NF", "CODITM_MOV", "CODFOR", "TIPOMOV",
                                                 "VENDEDOR",   "QTDE", "CUSTUNIT"};
        const auto x_antes = Le("MOVIM", "NO_REG=1 .AND. TIPO_REG=16", campos);
        Abre("1");  // X

        ui_.respostas = {true};
        ASSERT_EQ(cancelamento_->CancelaDaLista("8", "", nullptr), CancelamentoRps::Resultado::kCancelada);  // Y

        EXPECT_EQ(Le("MOVIM", "NO_REG=1 .AND. TIPO_REG=16", campos), x_antes);
        EXPECT_EQ(Conta("MOVIM", "NO_REG=8 .AND. TIPO_REG=16"), 0u);
        VerificaIndices({"MOVIM"});

        // The copy reloads only when asked and nothing is pending in it.
        EXPECT_TRUE(linhas_->LiberaCopia());
        Abre("8", "", "S");
        EXPECT_EQ(linhas_->QuantidadeLinhas(), std::string(tiponf) == "SINF019" ? 5u : 0u);
        Abre("1");
        MudaLinha(0, 1, 1, 0);
        EXPECT_FALSE(linhas_->LiberaCopia());
        EXPECT_EQ(linhas_->linhas()->ChangeCount(), 1u);
    }
}

}  // namespace
}  // namespace zv::test
