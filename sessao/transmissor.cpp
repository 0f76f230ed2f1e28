#include "sessao/transmissor.h"

#include <filesystem>

#include "sessao/sessao.h"
#include "data/platform/path.h"
#include "data/platform/processes.h"

namespace zv {

namespace {

IniciadorProcesso* g_iniciador = nullptr;

// The text from the third character on (the folder without "D:").
std::string SemUnidade(const std::string& pasta) {
    size_t i = 0;
    for (int n = 0; n < 2 && i < pasta.size(); ++n) {
        ++i;
        while (i < pasta.size() && (static_cast<unsigned char>(pasta[i]) & 0xC0) == 0x80) ++i;
    }
    return pasta.substr(i);
}

}  // namespace

std::optional<ComandoTransmissor> MontaComandoNFSe(const Sessao& sessao, const std::string& nota,
                                                   bool cancelamento) {
    if (sessao.dadosEmpresa.cfg_nfesv != "S") return std::nullopt;
    ComandoTransmissor c;
    c.programa = sessao.unidadePrograma + "\\QZ\\NFSe\\DEZIRi.exe";
    c.argumentos = {SemUnidade(sessao.pastaEmpresa), nota};
    if (cancelamento) c.argumentos.push_back("C");
    c.linha_comando = c.programa;
    for (const std::string& a : c.argumentos) c.linha_comando += " " + QuoteWindowsArgument(a);
    return c;
}

void IniciadorSistema::Inicia(const ComandoTransmissor& comando) {
    // A missing transmitter goes unnoticed, as the suite's programs expect.
    std::filesystem::path host;
    if (!HostPath(comando.programa, &host).ok()) return;
    (void)StartDetachedProgram(host, comando.argumentos);
}

IniciadorProcesso& Iniciador() {
    static IniciadorSistema sistema;
    return g_iniciador != nullptr ? *g_iniciador : sistema;
}

void SetIniciador(IniciadorProcesso* iniciador) { g_iniciador = iniciador; }

void chamaNFSe(const std::string& nota) {
    if (auto c = MontaComandoNFSe(SessaoPrograma(), nota, false)) Iniciador().Inicia(*c);
}

void chamaNFSeCancelamento(const std::string& nota) {
    if (auto c = MontaComandoNFSe(SessaoPrograma(), nota, true)) Iniciador().Inicia(*c);
}

}  // namespace zv
