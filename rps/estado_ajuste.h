// The working values of the RPS adjustment window. They belong to the
// window class, not to one window: the window keeps one static instance,
// every window of the class shares it, and FormCreate calls Reinicia().
#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct EstadoAjusteRps {
    // The range of record numbers of the last search, as typed (empty
    // before the first search).
    std::string inicio_faixa;
    std::string fim_faixa;
    // Cancellations made from the RPS list since the window was created.
    int cancelamentos = 0;
    // Lines posted or a removal requested since the last confirm, leave or
    // line cancel.
    bool alterado = false;

    void Reinicia() { *this = EstadoAjusteRps(); }
};

class InterfaceUsuario;
class TransmissorNFSe;
class Relogio;

// What the adjustment logic needs from the running program. Pointers are
// not owned and must outlive the objects that use them.
struct ContextoAjuste {
    std::string pasta;                  // company folder (pastaEmpresa)
    uint32_t total_registros_rps = 0;   // SINFSERV's physical record count at start-up
    bool emite_nfse = false;            // cfg_nfesv, upper-cased, is "S"
    InterfaceUsuario* ui = nullptr;
    TransmissorNFSe* transmissor = nullptr;
    Relogio* relogio = nullptr;
    EstadoAjusteRps* estado = nullptr;
};

}  // namespace zv
