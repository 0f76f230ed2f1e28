// TFrmNotasServicos: the printing window ("Notas de Serviços"). Thin: its
// controls, captions and visibility rules; the print action is
// ImpressaoNotasServicos (printing/impressao_notas.h), the statements are in
// printing/instrucoes_notas.h.
//
// Created anew by the main window's action "Notas de Serviços" (shown
// without blocking) and by the command-line print; frmNotasServicos names the
// newest one. Closing it frees it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

#include "data/util/status.h"
#include "printing/impressao_notas.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace zv {

class TeBitBtn2;

class TFrmNotasServicos : public QDialog {
    Q_OBJECT

public:
    explicit TFrmNotasServicos(QWidget* owner = nullptr);

    // The window's state as the print action reads it.
    EstadoNotasServicos Estado() const;

    // The print action on the current state. Failures are returned (the
    // window stays open); the window closes itself when the action says so.
    Status Confirma();
    // As Confirma, showing a failure in the application's error box.
    void btnConfirmaClick();

    // The environment the print action runs in (AmbientePadrao unless set).
    void SetAmbiente(AmbienteImpressao ambiente) { ambiente_ = std::move(ambiente); }

    // The lookup of the range fields: asked with true for salespeople, false
    // for customers; returns the chosen key, empty when none was chosen, and
    // nothing when the lookup failed (the field then keeps its text).
    // Without one registered the lookup buttons do nothing.
    using PesquisaFaixa = std::function<std::optional<QString>(bool vendedor)>;
    static void RegistraPesquisa(PesquisaFaixa pesquisa);

    void FormCreate();
    void cxTabSheet1Show();
    void cxTabSheet2Show();
    void cxrdgrpPesquisaClick();
    void cxrdgrpAgruporPorPropertiesChange();

    // Index of the checked item of the two radio groups.
    int Pesquisa() const;
    void SetPesquisa(int indice);
    int Agrupamento() const;
    void SetAgrupamento(int indice);

    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWidget* cxTabSheet2;
    QGroupBox* cxrdgrpPesquisa;
    QRadioButton* rbNumero;
    QRadioButton* rbPeriodo;
    QLabel* cxlbl1;
    QLineEdit* btnNservico;
    QLabel* cxlbl2;
    QDateEdit* cxdtdtDataIni;
    QLabel* cxlbl3;
    QDateEdit* cxdtdtDataFim;
    QCheckBox* cbxEspelhoNota;
    QGroupBox* cxrdgrpAgruporPor;
    QRadioButton* rbVendedor;
    QRadioButton* rbCliente;
    QRadioButton* rbNenhum;
    QLabel* cxLabel1;
    QLineEdit* edtVenINI;
    QLabel* cxLabel2;
    QLineEdit* edtVenFim;
    QLabel* cxLabel3;
    QLineEdit* edtClienteINI;
    QLabel* cxLabel4;
    QLineEdit* edtClienteFim;
    TeBitBtn2* btnConfirma;
    TeBitBtn2* btnSair;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MostraDatas(bool visiveis);
    void MostraNumero(bool visivel);
    QLineEdit* CampoPesquisa(QWidget* pai, bool vendedor);

    AmbienteImpressao ambiente_;
};

// The newest printing window.
extern QPointer<TFrmNotasServicos> frmNotasServicos;

// Registers the listing layouts the printing window prints with (call
// once, before the first printing window is created).
void RegistraNotasServicos();

// A new printing window, as the main window's "Notas de Serviços" action
// opens it (the program wires it into the main window at start).
QWidget* CriaJanelaNotasServicos();

// The command-line print: a printing window on "Analítico", search by
// number, parameter 2 in the number field, the print action run, the
// window freed.
Status ImprimeLinhaComando(struct Sessao& sessao);

}  // namespace zv
