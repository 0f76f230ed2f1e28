#include "rps/interface_usuario_qt.h"

#include <memory>

#include <QString>

#include "dialogs/caixa_mensagem.h"
#include "dialogs/msgAlerta.h"

namespace zv {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

bool InterfaceUsuarioQt::Pergunta(const std::string& titulo, const std::string& texto) {
    return Messages().Question(Q(titulo), Q(texto));
}

void InterfaceUsuarioQt::Mensagem(const std::string& titulo, const std::string& texto, IconeMensagem icone) {
    const QString t = titulo.empty() ? ErrorBoxTitle() : Q(titulo);
    switch (icone) {
        case IconeMensagem::kErro: Messages().Error(t, Q(texto)); break;
        case IconeMensagem::kAviso: Messages().Warning(t, Q(texto)); break;
        default: Messages().Information(t, Q(texto)); break;
    }
}

void InterfaceUsuarioQt::Alerta(const std::string& titulo, const std::string& texto, int velocidade, int espera) {
    TfrmAlerta* anterior = frmAlerta;
    auto alerta = std::make_unique<TfrmAlerta>(dono_);
    frmAlerta = alerta.get();
    alerta->msgAlerta(Q(titulo), Q(texto), velocidade, espera);
    frmAlerta = anterior;
}

}  // namespace zv
