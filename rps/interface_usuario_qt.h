// The adjustment window's user-interface port on the program's own boxes:
// questions and messages through Messages() (dialogs/caixa_mensagem.h), so
// window tests can script them too, and a fresh sliding alert (TfrmAlerta)
// for each notice, owned by the adjustment window and freed afterwards.
#pragma once

#include "rps/portas_ajuste.h"

class QWidget;

namespace zv {

class InterfaceUsuarioQt : public InterfaceUsuario {
public:
    // `dono`: the window that owns the alerts (may be null).
    explicit InterfaceUsuarioQt(QWidget* dono = nullptr) : dono_(dono) {}

    bool Pergunta(const std::string& titulo, const std::string& texto) override;
    // kErro: error box; kAviso: warning box; the others: information box
    // (the message-box interface has no plain box and no OK box with the
    // question icon).
    void Mensagem(const std::string& titulo, const std::string& texto, IconeMensagem icone) override;
    void Alerta(const std::string& titulo, const std::string& texto, int velocidade, int espera) override;

private:
    QWidget* dono_;
};

}  // namespace zv
