#include "rps/janela/registro_ajuste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "sessao/sessao.h"
#include "sessao/transmissor.h"
#include "printing/SrelnotasServicos.h"
#include "rps/janela/TFrmExcNFS.h"

namespace zv {

namespace {

class TransmissorPrograma : public TransmissorNFSe {
public:
    void Cancela(const std::string& no_reg) override { chamaNFSeCancelamento(no_reg); }
};

// A printing window, not shown: "Analítico", search by number, the mirror
// option, the number, and its print action. It frees itself when its action
// closes it.
void ImprimeNaJanelaDeImpressao(const std::string& no_reg, bool espelho) {
    auto* janela = new TFrmNotasServicos;
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->cxPageControl1->setCurrentIndex(0);
    janela->SetPesquisa(0);
    janela->cbxEspelhoNota->setChecked(espelho);
    janela->btnNservico->setText(QString::fromStdString(no_reg));
    janela->btnConfirmaClick();
}

}  // namespace

void RegistraAjusteRps() { TFrmExcNFS::RegistraImpressao(ImprimeNaJanelaDeImpressao); }

QWidget* CriaJanelaAjusteRps() {
    static TransmissorPrograma transmissor;
    const Sessao& sessao = SessaoPrograma();
    ConfiguracaoAjusteRps config;
    config.pasta = sessao.pastaEmpresa;
    config.total_registros_rps = sessao.totalRegistrosRPS;
    config.emite_nfse = sessao.dadosEmpresa.cfg_nfesv == "S";
    config.tiponf = sessao.dadosEmpresa.TIPONF;
    config.transmissor = &transmissor;
    return new TFrmExcNFS(config);
}

}  // namespace zv
