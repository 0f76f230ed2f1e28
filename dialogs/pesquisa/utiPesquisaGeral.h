// TfrmPesquisaGeral: the suite's general lookup window. A caller creates
// it, stores it in frmPesquisaGeral, applies one preset (one PreparaPesquisa…
// method), and calls ExibePesquisa, which shows it modally and returns the
// key of the confirmed row ("-" between the columns of a compound key), or
// an empty text when the user left without confirming.
//
// Thin: the catalogue, the statements, the result list and the key text
// are PesquisaGeral (pesquisa_geral.h), which this window inherits so that
// its public fields (Confirma, campoChavePrimaria) and adicionaCampo are
// the dialog's own.
//
// Keys (seen before the focused control): Esc closes without confirming;
// on the rows Enter confirms, numpad plus moves one row down and numpad
// minus one row up (the focus stays on the last or the first row); a
// double-click on a row confirms. In the filter row, Enter and Down go to
// the rows (the first one the filter leaves, unless the focused row is
// still shown).
//
// "Desabilitar Recursos Avançados do "Grid"" (chkRecursoAvancado) switches
// to grid mode: the grid then reads only the rows it draws, straight from
// the result list, and offers no filter row, sorting or grouping (they
// need every row loaded). The full grid's copy of the rows is made when
// the window shows (or the box is cleared), so a window shown in grid mode
// opens at once whatever the size of the result.
#pragma once

#include <QDialog>
#include <QPointer>
#include <optional>

#include "dialogs/pesquisa/instrucao_pesquisa.h"
#include "dialogs/pesquisa/pesquisa_geral.h"

class QCheckBox;
class QFrame;
class QLabel;
class QStackedWidget;

namespace zv {

class ArvoreGrade;
class ModeloResultadoPesquisa;
class TeBitBtn2;
class TeGrade;

class TfrmPesquisaGeral : public QDialog, public PesquisaGeral {
    Q_OBJECT

public:
    explicit TfrmPesquisaGeral(QWidget* owner = nullptr);
    ~TfrmPesquisaGeral() override;

    // Table presets. Each returns the source's failure (a missing table or
    // column, no dataset); the lookup then ends. `filtroAdicional` is a
    // condition written by the calling program (see instrucao_pesquisa.h).
    using Q = sql::Query;
    using F = std::string_view;
    Status PreparaPesquisaATEND_FUNCIONARIO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("ATEND_FUNCIONARIO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaC450(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("C450", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaC460(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("C460", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCEDENTE(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CEDENTE", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCIAP(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CIAP", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCliente(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Cliente", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCOBRANCANOSSONUMERO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("COBRANCANOSSONUMERO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCondicaoPagamento(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CondicaoPagamento", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCSTPisCof(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CSTPisCof", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCTContas(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CTContas", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCTFilial(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CTFilial", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCTHISTOR(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CTHISTOR", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCTLANCAM(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CTLANCAM", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaCTTPLAN(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("CTTPLAN", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaFornecedor(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Fornecedor", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaGropoEmpresa(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("GropoEmpresa", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaGropoProdutos(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("GropoProdutos", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaItem(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Item", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaLFCODCFO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("LFCODCFO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_CADPNEU(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_CADPNEU", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_DESENHO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_DESENHO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_FABRICANTE(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_FABRICANTE", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_FORNECEDMP(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_FORNECEDMP", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_MEDIDA(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_MEDIDA", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_MODELO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_MODELO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_OPERACAO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_OPERACAO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_PROCESSO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_PROCESSO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_TPBORRA(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_TPBORRA", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaOP_TPPNEU(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("OP_TPPNEU", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIBANCOS(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIBANCOS", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSICADTP(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SICADTP", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSICEP(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SICEP", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIESTEST(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIESTEST", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIESTOBS(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIESTOBS", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSiestpro(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Siestpro", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIESTUNI(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIESTUNI", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIFICMED(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIFICMED", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSIFICPRO(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIFICPRO", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSINF(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SINF", qryCarregado, query, filtroAdicional);
    }
    // IngnorarConhecimentos true leaves out entry invoices whose total is zero.
    Status PreparaPesquisaSINFENT2(bool qryCarregado, Q* query, F filtroAdicional,
                                   bool IngnorarConhecimentos) {
        return Prepara("SINFENT2", qryCarregado, query,
                       IngnorarConhecimentos ? FiltroSemConhecimentos(filtroAdicional)
                                             : std::string(filtroAdicional));
    }
    Status PreparaPesquisaSINFSERV(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SINFSERV", qryCarregado, query, filtroAdicional);
    }
    // The filter follows the statement's own "where 1=1": it begins with AND or OR.
    Status PreparaPesquisaSIPIVENDA(Q* query, F filtroAdicional) {
        return Prepara("SIPIVENDA", false, query, filtroAdicional);
    }
    Status PreparaPesquisaSIRBDOC(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SIRBDOC", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaSITPDOC(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("SITPDOC", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaTABAJUST(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("TABAJUST", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaTipoMov(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("TipoMov", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaTransportador(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Transportador", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaUCTABUSERS(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("UCTABUSERS", qryCarregado, query, filtroAdicional);
    }
    Status PreparaPesquisaVendedor(bool qryCarregado, Q* query, F filtroAdicional) {
        return Prepara("Vendedor", qryCarregado, query, filtroAdicional);
    }

    // The built-in code lists (listas_codigos.h).
    Status PreparaPesquisaCST_PIS() {
        return PreparaLista(QStringLiteral("Pesquisa CST PIS/COFINS"), ListaCstPisCofins());
    }
    Status PreparaPesquisaEFD_PIS_COF_Tabela_4_3_7() {
        return PreparaLista(QStringLiteral("Pesquisa Base de Cálculo do Crédito - Tabela 4.3.7"),
                            ListaTabela437());
    }

    // Any preset of the catalogue by its name (catalogo_pesquisa.h).
    Status Prepara(std::string_view preset, bool qryCarregado, sql::Query* query,
                   std::string_view filtroAdicional);

    QCheckBox* chkRecursoAvancado;
    QStackedWidget* paginas;
    TeGrade* gridPesquisa;   // full mode
    ArvoreGrade* gradeLeve;  // grid mode, over the result list
    QLabel* caixaFiltro;     // the active filter, in words
    QFrame* cxTabControl1;
    TeBitBtn2* btn1;
    TeBitBtn2* eBitBtn21;

    // Sets Confirma (with the focused row as the current row) and closes.
    void Confirmar();
    void btn1Click() { Confirmar(); }
    void eBitBtn21Click();
    void chkRecursoAvancadoPropertiesChange();
    // The key of the row the grid focuses, when a row was confirmed.
    Status ChaveEscolhida(QString* out);

    // The focused row of the result list, from whichever grid is shown
    // (-1 when none).
    long LinhaFocada() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Status PreparaLista(const QString& titulo, const std::vector<CodigoLista>& lista);
    void AposPreset();
    void CarregaGrade();
    void FocaLinha(long linha);
    bool FormKeyDown(QObject* alvo, QKeyEvent* e);
    void AtualizaCaixaFiltro();

    ModeloResultadoPesquisa* modelo_leve_;
    bool grade_carregada_ = false;
};

// The current search dialog of a lookup (none between lookups).
extern QPointer<TfrmPesquisaGeral> frmPesquisaGeral;
// The dialog created hidden at start; lookups never use it.
extern QPointer<TfrmPesquisaGeral> frmPesquisaGeralInicial;

// Shows frmPesquisaGeral modally; when it closes, takes the key, releases
// the dialog and clears frmPesquisaGeral. A key column the result lacks is
// returned as the failure; so is a missing dialog (frmPesquisaGeral none).
Status ExibePesquisa(QString* chave);

// The lookups of the printing window's range fields: a new dialog with the
// customer (salesperson) preset over `query`, no extra filter. The chosen
// CODIGO_CLI (Codigo_ven), or an empty text when the user left without
// choosing; nullopt when the lookup failed — the failure was then shown in
// the application's error box and the field keeps its text.
std::optional<QString> PesquisaCliente(bool qryCarregado, sql::Query* query);
std::optional<QString> PesquisaVendedor(bool qryCarregado, sql::Query* query);

}  // namespace zv
