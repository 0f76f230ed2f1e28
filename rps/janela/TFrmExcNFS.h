// TFrmExcNFS: the RPS adjustment window ("Ajuste de Nota Fiscal de
// Serviço"). Thin: its controls and their handlers over the logic classes
// of rps/ (PesquisaRps, LinhasServicoRps, CancelamentoRps).
//
//   RPS list        Enter opens the lines (DetalhaNFS), Delete cancels the
//                   RPS, a double-click prints it; on an empty list the
//                   three do nothing.
//   detail area     tbctrProduto, over the list: the lines of one RPS;
//                   Insert, Enter and Delete on them, the line panel
//                   PnlInsertProd, btnConfirma and btnSair.
//
// The working values (range of the last search, cancellation count,
// changed flag) belong to the class: Estado() is shared by every window and
// reset when one is created. FrmExcNFS names the newest window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "rps/cancelamento_rps.h"
#include "rps/contexto_ajuste.h"
#include "rps/linhas_servico.h"
#include "rps/pesquisa_rps.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace zv {

class TeBitBtn2;
class TeGrade;

// What the window needs from the running program.
struct ConfiguracaoAjusteRps {
    std::string pasta;                 // pastaEmpresa
    uint32_t total_registros_rps = 0;  // totalRegistrosRPS
    bool emite_nfse = false;           // cfg_nfesv is "S"
    std::string tiponf;                // TIPONF of DadosEmpresa (the mirror check box)
    TransmissorNFSe* transmissor = nullptr;  // not owned
    // Questions, messages and alerts; null: the program's own boxes
    // (InterfaceUsuarioQt, alerts owned by the window). Not owned.
    InterfaceUsuario* ui = nullptr;
};

class TFrmExcNFS : public QWidget {
    Q_OBJECT

public:
    // Prints RPS `no_reg` (as the list shows it) in the configured model
    // without showing the printing window; `espelho`: the mirror print.
    using ImprimeRps = std::function<void(const std::string& no_reg, bool espelho)>;
    // The double-click's print (the application registers the printing
    // window's); without one the double-click does nothing.
    static void RegistraImpressao(ImprimeRps imprime);

    // Runs FormCreate; a failure to load the list is shown and leaves the
    // list empty.
    explicit TFrmExcNFS(const ConfiguracaoAjusteRps& config, QWidget* owner = nullptr);
    ~TFrmExcNFS() override;

    static EstadoAjusteRps& Estado();

    Status FormCreate();
    void FormActivate();
    void btnConsultaClick();
    void cxGrdMovClienteDBTableView1DblClick();
    // true when the key was the list's (Enter, Delete).
    bool cxGrdMovClienteDBTableView1KeyDown(int tecla);

    void DetalhaNFS(int linha_lista);
    bool cxGridDBTableView1KeyDown(int tecla);
    void dbedtProdExit();
    void CxDBEdtValorUnitExit();
    void edtDescontoExit();
    void btnGravaProdClick();
    void btnCancelaProdClick();
    void btnConfirmaClick();
    void btnSairClick();

    // Controls.
    QLabel* lblNota;
    QLineEdit* btnFor;
    TeBitBtn2* btnConsulta;
    QCheckBox* cbxEspelhoNfs;
    TeGrade* cxGrdMovCliente;

    QFrame* tbctrProduto;
    QLabel* lblNFS;
    QLineEdit* dbedtNFS;
    QLabel* lblDataNFS;
    QLineEdit* cxdbdtdtNFS;
    TeGrade* cxGrid1;
    TeBitBtn2* btnConfirma;
    TeBitBtn2* btnSair;

    QFrame* PnlInsertProd;
    QLineEdit* dbedtProd;
    QLabel* cxdblbl1;
    QLineEdit* dbedtComplemento;
    QLineEdit* edtQtde;
    QLineEdit* CxDBEdtValorUnit;
    QLineEdit* edtDesconto;
    TeBitBtn2* btnGravaProd;
    TeBitBtn2* btnCancelaProd;
    QLineEdit* CxDBEdtVrTotal;

    // The logic, for tests.
    PesquisaRps& pesquisa() { return *pesquisa_; }
    LinhasServicoRps& linhas() { return *linhas_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CriaLista();
    void CriaDetalhe();
    void CriaPainel();
    // Fills the list grid from the list copy, keeping the focused RPS.
    void MostraLista();
    Status RecarregaLista();
    void MostraLinhas();
    // The list row's values; false on an empty list.
    bool LinhaLista(int linha, LinhaListaRps* rps) const;
    LinhaPainel LePainel() const;
    void EscrevePainel(const LinhaPainel& p);
    void FechaDetalhe(bool recarrega);
    void Erro(const Status& s);

    std::unique_ptr<InterfaceUsuario> ui_proprio_;
    std::unique_ptr<Relogio> relogio_;
    ContextoAjuste ctx_;
    std::string tiponf_;
    std::unique_ptr<PostagemEstoque> estoque_;
    std::unique_ptr<CancelamentoRps> cancelamento_;
    std::unique_ptr<PesquisaRps> pesquisa_;
    std::unique_ptr<LinhasServicoRps> linhas_;
    int linha_detalhe_ = -1;  // the list row whose lines are open
    bool retorno_de_caixa_ = false;
};

// The newest adjustment window.
extern QPointer<TFrmExcNFS> FrmExcNFS;

// Numbers typed in Brazilian form ("1.234,50", "R$ 10,00", "-2"); 0 for
// empty or unreadable text.
double LeNumeroDigitado(const QString& texto);
// The same, telling whether `texto` reads as a finite number at all (the
// panel refuses the rest instead of taking them as 0); *valor is set only
// then.
bool LeNumeroDigitado(const QString& texto, double* valor);

}  // namespace zv
