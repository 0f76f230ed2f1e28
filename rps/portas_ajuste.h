// The three things the RPS adjustment logic asks of its surroundings, each
// behind a small interface so that the window supplies the real ones and
// tests supply scripted ones:
//
//   InterfaceUsuario  modal questions and messages, and the sliding alert
//   TransmissorNFSe   the suite's NFS-e transmitter, started with "C"
//   Relogio           today's date (movement dates and USUARIO marks)
#pragma once

#include <string>

#include "data/util/date.h"

namespace zv {

// Icon of a message box that has only an OK button.
enum class IconeMensagem { kNenhum, kInformacao, kPergunta, kAviso, kErro };

class InterfaceUsuario {
public:
    virtual ~InterfaceUsuario() = default;
    // A modal question with Yes and No buttons and the question icon; true
    // for Yes.
    virtual bool Pergunta(const std::string& titulo, const std::string& texto) = 0;
    // A modal message with an OK button.
    virtual void Mensagem(const std::string& titulo, const std::string& texto, IconeMensagem icone) = 0;
    // The sliding alert: slides `velocidade` milliseconds per pixel, stays
    // `espera` seconds; needs no answer.
    virtual void Alerta(const std::string& titulo, const std::string& texto, int velocidade,
                        int espera) = 0;
};

// The NFS-e transmitter's cancellation call. The program's implementation
// calls chamaNFSeCancelamento(no_reg) of the application layer; it is not
// waited for and its outcome is not read.
class TransmissorNFSe {
public:
    virtual ~TransmissorNFSe() = default;
    // `no_reg`: the record number as the RPS list shows it (not zero-filled).
    virtual void Cancela(const std::string& no_reg) = 0;
};

class Relogio {
public:
    virtual ~Relogio() = default;
    virtual Date Hoje() = 0;
};

// Today's date from the system clock (local time).
class RelogioSistema : public Relogio {
public:
    Date Hoje() override;
};

}  // namespace zv
