#include "app/transmissor.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

#include "app/sessao.h"
#include "data/platform/path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zv {

namespace {

IniciadorProcesso* g_iniciador = nullptr;

// Quoting by the rules the C runtime uses to split a command line into
// arguments: backslashes are literal except before a quote.
std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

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
    for (const std::string& a : c.argumentos) c.linha_comando += " " + QuoteArgument(a);
    return c;
}

void IniciadorSistema::Inicia(const ComandoTransmissor& comando) {
#ifdef _WIN32
    auto wide = [](const std::string& utf8) {
        int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring w(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
        return w;
    };
    std::wstring application = wide(comando.programa);
    std::wstring line = wide(comando.linha_comando);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
#else
    std::filesystem::path host;
    if (!HostPath(comando.programa, &host).ok()) return;
    QStringList args;
    for (const std::string& a : comando.argumentos) args << QString::fromStdString(a);
    QProcess::startDetached(QString::fromStdString(host.string()), args);
#endif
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
