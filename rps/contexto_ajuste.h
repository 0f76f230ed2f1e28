// ContextoAjuste: what the RPS adjustment classes need from the running
// program (start-up values, the company's NFS-e switch, the ports of
// portas_ajuste.h and the window state), handed to each of them.
#pragma once

#include <cstdint>
#include <string>

#include "rps/estado_ajuste.h"

namespace zv {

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
