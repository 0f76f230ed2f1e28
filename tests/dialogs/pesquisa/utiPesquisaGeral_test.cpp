// The search dialog on the screen (offscreen): the customer and
// salesperson lookups the printing window's range fields call, keys,
// buttons, the filter row, grid mode, the built-in code lists and the
// failures that end a lookup.
#include "dialogs/pesquisa/utiPesquisaGeral.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <set>

#include "data/sql/query.h"
#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/navegacao_teclado.h"
#include "dialogs/pesquisa/listas_codigos.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using Passo = std::function<void(TfrmPesquisaGeral*)>;

// Runs `passo` on the dialog once it is shown modally.
void QuandoAberto(Passo passo) {
    QTimer::singleShot(0, [passo] {
        TfrmPesquisaGeral* d = frmPesquisaGeral;
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        passo(d);
        // A step that left the dialog open would block the test forever.
        if (frmPesquisaGeral != nullptr && frmPesquisaGeral->isVisible())
            frmPesquisaGeral->reject();
    });
}

QWidget* Foco() { return QApplication::focusWidget(); }

class PesquisaNaTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstalaNavegacaoTeclado(qApp); }  // as the program runs
    std::string pasta_ = test::FixtureDir().string();
    test::ScriptedMessageBoxes caixas_;
};

TEST_F(PesquisaNaTela, WindowBeforeAndAfterItsPreset) {
    TfrmPesquisaGeral d;
    EXPECT_EQ(d.windowTitle(), "Pesquisa");
    EXPECT_FALSE(d.Confirma);
    EXPECT_EQ(d.size(), QSize(726, 497));
    EXPECT_EQ(d.chkRecursoAvancado->text(), "Desabilitar Recursos Avançados do \"Grid\"");
    EXPECT_FALSE(d.chkRecursoAvancado->isChecked());
    EXPECT_EQ(d.btn1->text(), "&Confirma");
    EXPECT_EQ(d.eBitBtn21->text(), "&Fechar");
    EXPECT_EQ(d.cxTabControl1->height(), 70);
    sql::Query q(pasta_);
    // The fixture company has no FORNECED: the engine's error names it.
    const Status s = d.PreparaPesquisaFornecedor(false, &q, "");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("FORNECED"), std::string::npos) << s.message();
    // The columns are in place even though the table is missing.
    EXPECT_EQ(d.windowTitle(), "Pesquisa de Fornecedores");
    EXPECT_EQ(d.gridPesquisa->modelo()->columnCount(), 13);
    EXPECT_EQ(d.gridPesquisa->modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Código");
    EXPECT_EQ(d.campoChavePrimaria, "Codigo_FOR");
    EXPECT_FALSE(d.ResultadoAberto());
}

TEST_F(PesquisaNaTela, CustomerChosenThroughTheFilterRowThenEnter) {
    QuandoAberto([](TfrmPesquisaGeral* d) {
        EXPECT_EQ(d->windowTitle(), "Pesquisa de Clientes");
        // The cursor stands in the filter cell of "Nome" (position 2).
        QLineEdit* nome = d->gridPesquisa->cabecalho()->EditorFiltro(2);
        ASSERT_EQ(Foco(), nome);
        EXPECT_EQ(nome->placeholderText(), "Click aqui para definir um Filtro");
        QTest::keyClicks(nome, "souza");  // case ignored
        EXPECT_EQ(d->gridPesquisa->QuantidadeVisivel(), 1);
        QTest::keyClick(nome, Qt::Key_Return);  // to the rows
        ASSERT_EQ(Foco(), d->gridPesquisa->arvore());
        QTest::keyClick(Foco(), Qt::Key_Return);  // confirms
    });
    sql::Query ibqCliente(pasta_);
    const std::optional<QString> chave = PesquisaCliente(false, &ibqCliente);
    ASSERT_TRUE(chave.has_value());
    EXPECT_EQ(*chave, "   45");
    EXPECT_EQ(ibqCliente.sql(), " SELECT * FROM CLIENTES");
    EXPECT_EQ(frmPesquisaGeral, nullptr);  // cleared after the lookup
    EXPECT_TRUE(caixas_.shown.empty());
}

TEST_F(PesquisaNaTela, SalespersonByDoubleClickAndNumpadKeys) {
    QuandoAberto([](TfrmPesquisaGeral* d) {
        EXPECT_EQ(d->windowTitle(), "Pesquisa de Vendedores");
        ArvoreGrade* linhas = d->gridPesquisa->arvore();
        linhas->setFocus();
        ASSERT_EQ(d->gridPesquisa->LinhaAtual(), 0);  // the first row is focused at show
        QTest::keyClick(linhas, Qt::Key_Minus, Qt::KeypadModifier);  // stays on the first row
        EXPECT_EQ(d->gridPesquisa->LinhaAtual(), 0);
        QTest::keyClick(linhas, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(linhas, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(linhas, Qt::Key_Plus, Qt::KeypadModifier);  // stays on the last row
        EXPECT_EQ(d->gridPesquisa->LinhaAtual(), 2);
        QTest::keyClick(linhas, Qt::Key_Minus, Qt::KeypadModifier);
        const QRect r = linhas->visualRect(linhas->currentIndex());
        QTest::mouseDClick(linhas->viewport(), Qt::LeftButton, {}, r.center());
    });
    sql::Query ibqVendedor(pasta_);
    EXPECT_EQ(PesquisaVendedor(false, &ibqVendedor), std::optional<QString>("00002"));
}

TEST_F(PesquisaNaTela, LeavingWithoutConfirmingGivesEmptyText) {
    struct Caso {
        const char* como;
        Passo passo;
    };
    const Caso casos[] = {
        {"Esc in the filter row",
         [](TfrmPesquisaGeral*) { QTest::keyClick(Foco(), Qt::Key_Escape); }},
        {"Esc on the rows",
         [](TfrmPesquisaGeral* d) {
             d->gridPesquisa->arvore()->setFocus();
             QTest::keyClick(d->gridPesquisa->arvore(), Qt::Key_Escape);
         }},
        {"Fechar", [](TfrmPesquisaGeral* d) { d->eBitBtn21->click(); }},
        // The result list is closed first: no key even with Confirma set.
        {"Fechar after Confirma",
         [](TfrmPesquisaGeral* d) {
             d->Confirma = true;
             d->eBitBtn21->click();
         }},
        {"window closed", [](TfrmPesquisaGeral* d) { d->close(); }},
    };
    for (const Caso& c : casos) {
        QuandoAberto(c.passo);
        sql::Query q(pasta_);
        EXPECT_EQ(PesquisaCliente(false, &q), std::optional<QString>("")) << c.como;
    }
    EXPECT_TRUE(caixas_.shown.empty());
}

// A dialog prepared by hand, shown as the lookups show it.
std::optional<QString> Exibe(TfrmPesquisaGeral* d, Passo passo) {
    frmPesquisaGeral = d;
    QuandoAberto(std::move(passo));
    QString chave = "intocada";
    const Status s = ExibePesquisa(&chave);
    if (!s.ok()) return std::nullopt;
    return chave;
}

void ConfirmaPrimeiraLinha(TfrmPesquisaGeral* d) { d->btn1->click(); }

TEST_F(PesquisaNaTela, CompoundKeysAndEmptyResult) {
    struct Caso {
        const char* filtro;
        const char* chave;  // key columns
        const char* esperada;
    };
    const Caso casos[] = {
        {"CODIGO_CLI = '  100'", "CODIGO_CLI;ESTADO_CLI", "  100-MG"},
        {"CODIGO_CLI = '   45'", "FANT_CLI;CODIGO_CLI",
         "   45"},  // empty first value: no leading "-"
        {"CODIGO_CLI = '   45'", "CODIGO_CLI;FANT_CLI;ESTADO_CLI", "   45--MG"},
        {"CODIGO_CLI = 'XXXXX'", "CODIGO_CLI", ""},
        {"CODIGO_CLI = 'XXXXX'", "CODIGO_CLI;ESTADO_CLI", ""},
    };
    for (const Caso& c : casos) {
        auto* d = new TfrmPesquisaGeral;
        sql::Query q(pasta_);
        ASSERT_TRUE(d->PreparaPesquisaCliente(false, &q, c.filtro).ok());
        d->campoChavePrimaria = c.chave;
        EXPECT_EQ(Exibe(d,
                        [](TfrmPesquisaGeral* dlg) {
                            dlg->gridPesquisa->arvore()->setFocus();
                            QTest::keyClick(dlg->gridPesquisa->arvore(), Qt::Key_Enter);
                        }),
                  std::optional<QString>(c.esperada))
            << c.filtro << " " << c.chave;
    }
}

TEST_F(PesquisaNaTela, FilterThatLeavesNoRowConfirmsNothing) {
    auto* d = new TfrmPesquisaGeral;
    sql::Query q(pasta_);
    ASSERT_TRUE(d->PreparaPesquisaCliente(false, &q, "").ok());
    EXPECT_EQ(Exibe(d,
                    [](TfrmPesquisaGeral* dlg) {
                        QTest::keyClicks(Foco(), "nenhum cliente assim");
                        EXPECT_EQ(dlg->gridPesquisa->QuantidadeVisivel(), 0);
                        dlg->btn1->click();
                    }),
              std::optional<QString>(""));
}

// Long text typed in a filter cell scrolls inside the cell: the dialog, the
// filter box under the grid and the buttons keep their places.
TEST_F(PesquisaNaTela, LongFilterTextKeepsTheDialogSize) {
    QuandoAberto([](TfrmPesquisaGeral* d) {
        const QSize antes = d->size();
        QLineEdit* nome = d->gridPesquisa->cabecalho()->EditorFiltro(2);
        ASSERT_EQ(Foco(), nome);
        const int largura_celula = nome->width();
        for (int n : {90, 300}) {
            SCOPED_TRACE(n);
            nome->clear();
            QTest::keyClicks(nome, QString(n, QLatin1Char('x')));
            QApplication::processEvents();
            EXPECT_EQ(nome->text().size(), n);  // whole, scrolled inside the cell
            EXPECT_EQ(nome->width(), largura_celula);
            EXPECT_EQ(d->size(), antes);
            EXPECT_LE(d->minimumSizeHint().width(), antes.width());
            EXPECT_TRUE(d->rect().contains(d->eBitBtn21->geometry().translated(
                d->eBitBtn21->parentWidget()->mapTo(d, QPoint(0, 0)))));
        }
    });
    sql::Query q(pasta_);
    EXPECT_EQ(PesquisaCliente(false, &q), std::optional<QString>(""));
}

TEST_F(PesquisaNaTela, GridModeReadsTheResultListAndKeepsTheRow) {
    auto* d = new TfrmPesquisaGeral;
    sql::Query q(pasta_);
    ASSERT_TRUE(d->PreparaPesquisaCliente(false, &q, "").ok());
    EXPECT_EQ(
        Exibe(
            d,
            [](TfrmPesquisaGeral* dlg) {
                EXPECT_FALSE(dlg->chkRecursoAvancado->isChecked());
                EXPECT_EQ(dlg->gridPesquisa->modelo()->rowCount(), 12);
                QTest::keyClicks(Foco(), "souza");
                QTest::keyClick(Foco(), Qt::Key_Return);
                dlg->chkRecursoAvancado->setChecked(true);
                // The full grid's copy is gone; the same row stays focused.
                EXPECT_EQ(dlg->gridPesquisa->modelo()->rowCount(), 0);
                EXPECT_EQ(dlg->gradeLeve->model()->rowCount(), 12);
                EXPECT_EQ(
                    dlg->gradeLeve->model()->index(dlg->gradeLeve->currentIndex().row(), 0).data(),
                    "   45");
                QTest::keyClick(dlg->gradeLeve, Qt::Key_Plus, Qt::KeypadModifier);
                const long linha = dlg->LinhaFocada();
                dlg->chkRecursoAvancado->setChecked(false);  // back to the full grid
                EXPECT_EQ(dlg->gridPesquisa->modelo()->rowCount(), 12);
                EXPECT_EQ(dlg->LinhaFocada(), linha);
                dlg->chkRecursoAvancado->setChecked(true);
                QTest::keyClick(dlg->gradeLeve, Qt::Key_Return);
            }),
        std::optional<QString>(" 1500"));
}

TEST_F(PesquisaNaTela, LoadedQueryKeptOnlyWherePassedOn) {
    // Item passes qryCarregado on: the caller's statement stands.
    auto* item = new TfrmPesquisaGeral;
    sql::Query proprio(pasta_);
    proprio.SetSql("SELECT CODITEM, DESCRICAO FROM ITEM WHERE CODITEM = '   10'");
    ASSERT_TRUE(item->PreparaPesquisaItem(true, &proprio, "GRUPO='X'").ok());
    EXPECT_EQ(proprio.sql(), "SELECT CODITEM, DESCRICAO FROM ITEM WHERE CODITEM = '   10'");
    ASSERT_TRUE(proprio.active());  // the caller's rows stay with it
    EXPECT_EQ(proprio.RecordCount(), 1u);
    EXPECT_EQ(item->QuantidadeLinhas(), 1u);
    delete item;
    // Cliente does not: the statement is replaced.
    auto* cliente = new TfrmPesquisaGeral;
    sql::Query outro(pasta_);
    outro.SetSql("SELECT CODIGO_CLI FROM CLIENTES WHERE 1=0");
    ASSERT_TRUE(cliente->PreparaPesquisaCliente(true, &outro, "").ok());
    EXPECT_EQ(outro.sql(), " SELECT * FROM CLIENTES");
    EXPECT_EQ(cliente->QuantidadeLinhas(), 12u);
    delete cliente;
}

TEST_F(PesquisaNaTela, BuiltInCodeLists) {
    auto* cst = new TfrmPesquisaGeral;
    ASSERT_TRUE(cst->PreparaPesquisaCST_PIS().ok());
    EXPECT_EQ(cst->windowTitle(), "Pesquisa CST PIS/COFINS");
    EXPECT_EQ(cst->QuantidadeLinhas(), 33u);
    EXPECT_EQ(cst->LinhaAtual(), 32);  // the last row
    EXPECT_EQ(Exibe(cst,
                    [](TfrmPesquisaGeral* dlg) {
                        QLineEdit* codigo = dlg->gridPesquisa->cabecalho()->EditorFiltro(0);
                        QTest::keyClicks(codigo, "50");
                        QTest::keyClick(codigo, Qt::Key_Return);
                        QTest::keyClick(Foco(), Qt::Key_Return);
                    }),
              std::optional<QString>("50"));

    auto* t437 = new TfrmPesquisaGeral;
    ASSERT_TRUE(t437->PreparaPesquisaEFD_PIS_COF_Tabela_4_3_7().ok());
    // One search per dialog: a second preset is refused and changes nothing.
    sql::Query q(pasta_);
    EXPECT_EQ(t437->PreparaPesquisaCliente(false, &q, "").code(), Status::Code::kInvalidArgument);
    EXPECT_EQ(t437->PreparaPesquisaCST_PIS().code(), Status::Code::kInvalidArgument);
    EXPECT_EQ(t437->Colunas().size(), 2u);
    EXPECT_EQ(t437->QuantidadeLinhas(), 18u);
    EXPECT_TRUE(q.sql().empty());
    EXPECT_EQ(t437->windowTitle(), "Pesquisa Base de Cálculo do Crédito - Tabela 4.3.7");
    EXPECT_EQ(Exibe(t437, ConfirmaPrimeiraLinha), std::optional<QString>("01"));
}

TEST(ListasCodigos, CountsUniqueCodesAndTexts) {
    struct Caso {
        const std::vector<CodigoLista>* lista;
        size_t linhas;
        const char* primeiro;
        const char* ultimo;
    };
    const Caso casos[] = {{&ListaCstPisCofins(), 33, "01", "99"},
                          {&ListaTabela437(), 18, "01", "18"}};
    for (const Caso& c : casos) {
        ASSERT_EQ(c.lista->size(), c.linhas);
        std::set<std::string> codigos;
        for (const CodigoLista& l : *c.lista) {
            EXPECT_EQ(std::string(l.codigo).size(), 2u);
            EXPECT_TRUE(codigos.insert(l.codigo).second) << l.codigo;
        }
        EXPECT_STREQ(c.lista->front().codigo, c.primeiro);
        EXPECT_STREQ(c.lista->back().codigo, c.ultimo);
        // Accents and dashes survive the trip through the result list.
        auto r = ResultadoDaLista(*c.lista);
        for (size_t i = 0; i < c.lista->size(); ++i) {
            r->Seek(i);
            std::string d;
            ASSERT_TRUE(r->AsText("descricao", &d).ok());
            EXPECT_EQ(d, (*c.lista)[i].descricao);
        }
    }
}

TEST_F(PesquisaNaTela, FailuresEndTheLookupAndKeepTheField) {
    // No CLIENTES in the folder: the engine's message in the error box.
    test::TempDir vazia;
    sql::Query q(vazia.str());
    EXPECT_EQ(PesquisaCliente(false, &q), std::nullopt);
    ASSERT_EQ(caixas_.Kinds(), QStringList{"error"});
    EXPECT_TRUE(caixas_.shown[0].text.contains("CLIENTES", Qt::CaseInsensitive))
        << caixas_.shown[0].text.toStdString();
    EXPECT_EQ(frmPesquisaGeral, nullptr);

    // No dataset at all.
    EXPECT_EQ(PesquisaVendedor(false, nullptr), std::nullopt);
    EXPECT_EQ(caixas_.Kinds(), (QStringList{"error", "error"}));

    // Shown without a prepared dialog.
    frmPesquisaGeral = nullptr;
    QString chave = "intocada";
    EXPECT_FALSE(ExibePesquisa(&chave).ok());
    EXPECT_EQ(chave, "intocada");

    // A key column the result lacks fails after the confirmation.
    auto* d = new TfrmPesquisaGeral;
    sql::Query c(pasta_);
    ASSERT_TRUE(d->PreparaPesquisaCliente(false, &c, "").ok());
    d->campoChavePrimaria = "CODIGO_CLI;NAO_EXISTE";
    EXPECT_EQ(Exibe(d, ConfirmaPrimeiraLinha), std::nullopt);
}

}  // namespace
}  // namespace zv
