// The working values of the RPS adjustment window. They belong to the
// window class, not to one window: the window keeps one static instance,
// every window of the class shares it, and FormCreate calls Reinicia().
#pragma once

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

}  // namespace zv
