#include "sessao/sessao.h"

namespace zv {

const std::string& Sessao::Parametro(int n) const {
    static const std::string vazio;
    return n >= 1 && n <= 6 ? parametros[static_cast<size_t>(n - 1)] : vazio;
}

Sessao& SessaoPrograma() {
    static Sessao sessao;
    return sessao;
}

}  // namespace zv
