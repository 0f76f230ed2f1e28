// TFrmPrincipal: the main window. A ribbon with the tab "Nota Serviço" and
// its three actions, the customer's logo on sky blue, and a status bar
// with the date, the time, the company name and the supplier's contact.
// Its creation runs the program's start-up (app/inicio.h); closing it ends
// the program.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "data/util/status.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;

namespace zv {

class TFrmPrincipal : public QWidget {
    Q_OBJECT

public:
    // Creates the window and runs the start-up for the program at
    // `programa` (Windows-form path) with command-line parameters 1 to 6.
    TFrmPrincipal(const std::string& programa, const std::array<std::string, 6>& parametros,
                  QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    // The start-up printed the RPS of the command line: the program ends
    // without showing this window.
    bool Encerrar() const { return encerrar_; }

    // The windows opened by the ribbon's first two actions. An action whose
    // window is not registered when the main window is created stays
    // disabled. The function creates the window (owned by the application,
    // deleted when closed), keeps it in its global reference and returns it.
    using CriaJanela = std::function<QWidget*()>;
    static void RegistraJanelaNotasServicos(CriaJanela cria);
    static void RegistraJanelaAjusteRps(CriaJanela cria);

    // Text of status panel 0 to 3.
    QString PanelText(int panel) const;

    Status carregaDadosEmpresa();

    void acNotasServicosExecute();
    void acExcluirNFservExecute();
    void actConfExecute();

    QAction* acNotasServicos;
    QAction* acExcluirNFserv;
    QAction* actConf;
    QTabWidget* dxRibbon1;
    QWidget* pnlLogo;
    QLabel* LogoCliente;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const std::string& programa, const std::array<std::string, 6>& parametros);
    QWidget* CriaRibbon();
    QWidget* CriaBarraStatus();

    std::array<QLabel*, 4> paineis_{};
    bool encerrar_ = false;
};

// The print of the print-and-end start mode, provided by the printing
// window's unit; until one is registered that mode reports that printing
// is not available and the program stays open.
void RegistraImpressaoInicial(std::function<Status(struct Sessao&)> imprime);

}  // namespace zv
