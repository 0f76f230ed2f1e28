// What users can type into the adjustment window's service-line panel:
// non-numeric, negative and twenty-digit quantities and values, a product
// code of six characters, a complement with characters Windows-1252 cannot
// hold, quotes and SQL fragments, and junk in the range field. Each case is
// refused with a clear Portuguese message, with the focus on the field to
// correct; nothing reaches the files; and the panel still takes a sound
// line afterwards.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <map>

#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/navegacao_teclado.h"
#include "rps/janela/TFrmExcNFS.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

std::map<std::string, std::string> Conteudo(const std::string& pasta) {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        m[e.path().filename().string()] = ReadFile(e.path());
    return m;
}

struct CasoPainel {
    const char* nome;
    const char* produto;
    const char* complemento;  // UTF-8
    const char* qtde;
    const char* valor;
    const char* desconto;
    const char* texto;  // part of the message
    const char* foco;   // objectName-free: "produto", "complemento", "qtde", "valor", "desconto"
};

const CasoPainel kCasosPainel[] = {
    {"quantidade não numérica", "12", "", "três", "10", "0", "Quantidade Inválida", "qtde"},
    {"quantidade negativa", "12", "", "-3", "10", "0", "Quantidade Inválida", "qtde"},
    {"quantidade de vinte dígitos", "12", "", "12345678901234567890", "10", "0", "QTDE", "qtde"},
    {"valor não numérico", "12", "", "3", "dez", "0", "Custo Serviço Inválido", "valor"},
    {"valor negativo", "12", "", "3", "-10", "0", "Custo Serviço Inválido", "valor"},
    {"valor de vinte dígitos", "12", "", "3", "99999999999999999999", "0", "VALOR", "valor"},
    {"desconto não numérico", "12", "", "3", "10", "cinco", "Desconto Inválido", "desconto"},
    {"desconto negativo", "12", "", "3", "10", "-5", "Desconto Inválido", "desconto"},
    {"código de seis caracteres", "123456", "", "3", "10", "0", "5 caracteres", "produto"},
    {"complemento fora do Windows-1252", "12", "RECAPAGEM \xE2\x9C\x93 \xE6\x97\xA5", "3", "10", "0",
     "1252", "complemento"},
    // A complement longer than COMPL cannot be typed: the field takes 300
    // characters (the logic refuses longer ones too).
};

class JanelaAjusteHostil : public EmpresaTeste {
protected:
    void SetUp() override {
        EmpresaTeste::SetUp();
        InstalaNavegacaoTeclado(qApp);
        DefineTipoNF("SINF001");
    }
    std::unique_ptr<TFrmExcNFS> Abre() {
        ConfiguracaoAjusteRps c;
        c.pasta = ctx_.pasta;
        c.total_registros_rps = 15;
        c.emite_nfse = true;
        c.tiponf = "SINF001";
        c.transmissor = &transmissor_;
        c.ui = &ui_;
        auto j = std::make_unique<TFrmExcNFS>(c);
        j->show();
        j->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(j.get()));
        return j;
    }
    // Opens RPS 5's lines and the insert panel.
    void AbrePainel(TFrmExcNFS& j) {
        auto* m = j.cxGrdMovCliente->modelo();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->Valor(r, 0).toString() == "5") {
                ASSERT_TRUE(j.cxGrdMovCliente->SetLinhaAtual(r));
            }
        j.cxGrdMovCliente->arvore()->setFocus();
        QTest::keyClick(j.cxGrdMovCliente->arvore(), Qt::Key_Return);
        ASSERT_TRUE(j.tbctrProduto->isVisible());
        QTest::keyClick(j.cxGrid1->arvore(), Qt::Key_Insert);
        ASSERT_TRUE(j.PnlInsertProd->isVisible());
    }
    static void Preenche(TFrmExcNFS& j, const char* prod, const char* compl_, const char* qtde,
                         const char* valor, const char* desconto) {
        j.dbedtProd->setText(QString::fromUtf8(prod));
        j.dbedtComplemento->setText(QString::fromUtf8(compl_));
        j.edtQtde->setText(QString::fromUtf8(qtde));
        j.CxDBEdtValorUnit->setText(QString::fromUtf8(valor));
        j.edtDesconto->setText(QString::fromUtf8(desconto));
    }
    static QWidget* Campo(TFrmExcNFS& j, const std::string& nome) {
        if (nome == "produto") return j.dbedtProd;
        if (nome == "complemento") return j.dbedtComplemento;
        if (nome == "qtde") return j.edtQtde;
        if (nome == "valor") return j.CxDBEdtValorUnit;
        return j.edtDesconto;
    }
    // Everything said so far, through the adjustment's port or a message box.
    size_t Ditos() const { return ui_.falas.size() + boxes_.shown.size(); }

    ScriptedMessageBoxes boxes_;
};

class EntradasHostisAjuste : public JanelaAjusteHostil, public ::testing::WithParamInterface<CasoPainel> {};

TEST_P(EntradasHostisAjuste, RefusedWithAMessageAndTheFocusOnTheFieldNothingWritten) {
    const CasoPainel& c = GetParam();
    const auto antes = Conteudo(ctx_.pasta);
    const size_t linhas = Conta("SISERNSV", "no_reg=5");
    auto j = Abre();
    AbrePainel(*j);
    const int na_grade = j->cxGrid1->modelo()->rowCount();
    Preenche(*j, c.produto, c.complemento, c.qtde, c.valor, c.desconto);
    QTest::mouseClick(j->btnGravaProd, Qt::LeftButton);

    ASSERT_FALSE(ui_.falas.empty()) << c.nome;
    EXPECT_NE(ui_.falas.back().texto.find(c.texto), std::string::npos)
        << c.nome << ": " << ui_.falas.back().texto;
    EXPECT_TRUE(j->PnlInsertProd->isVisible()) << c.nome;
    EXPECT_TRUE(Campo(*j, c.foco)->hasFocus()) << c.nome << ": focus on "
                                               << (QApplication::focusWidget()
                                                       ? QApplication::focusWidget()->objectName().toStdString()
                                                       : "nothing");
    EXPECT_EQ(j->cxGrid1->modelo()->rowCount(), na_grade) << c.nome;
    EXPECT_TRUE(Conteudo(ctx_.pasta) == antes) << c.nome << ": a file changed";

    // The same panel then takes a sound line, and the confirm writes it.
    Preenche(*j, "12", "RECAPAGEM AÇÃO", "3", "10", "5");
    QTest::mouseClick(j->btnGravaProd, Qt::LeftButton);
    ASSERT_FALSE(j->PnlInsertProd->isVisible()) << c.nome << ": " << ui_.falas.back().texto;
    QTest::mouseClick(j->btnConfirma, Qt::LeftButton);
    EXPECT_EQ(Conta("SISERNSV", "no_reg=5"), linhas + 1) << c.nome;
    VerificaIndices({"SISERNSV", "SINFSERV", "MOVIM"});
}

INSTANTIATE_TEST_SUITE_P(Painel, EntradasHostisAjuste, ::testing::ValuesIn(kCasosPainel),
                         [](const ::testing::TestParamInfo<CasoPainel>& i) {
                             return "caso" + std::to_string(i.index);
                         });

// The range field of the list: junk never reaches a statement, the list
// keeps working.
class FaixaHostil : public JanelaAjusteHostil {};

TEST_F(FaixaHostil, JunkInTheRangeIsRefusedAndTheListStillSearches) {
    const auto antes = Conteudo(ctx_.pasta);
    auto j = Abre();
    const int inicial = j->cxGrdMovCliente->modelo()->rowCount();
    for (const char* faixa : {"1' OR '1'='1", "1; DELETE FROM SINFSERV", "12345678901234567890",
                              "-1", "5-", "abc", "1-2-3"}) {
        const size_t ditos = Ditos();
        j->btnFor->setText(QString::fromUtf8(faixa));
        QTest::mouseClick(j->btnConsulta, Qt::LeftButton);
        // Refused with a message; the list keeps what it showed.
        EXPECT_GT(Ditos(), ditos) << faixa;
        EXPECT_EQ(j->cxGrdMovCliente->modelo()->rowCount(), inicial) << faixa;
    }
    j->btnFor->setText("5");
    QTest::mouseClick(j->btnConsulta, Qt::LeftButton);
    EXPECT_EQ(j->cxGrdMovCliente->modelo()->rowCount(), 1);
    EXPECT_TRUE(Conteudo(ctx_.pasta) == antes);
}

}  // namespace
}  // namespace zv::test
