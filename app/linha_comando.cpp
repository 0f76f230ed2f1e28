#include "app/linha_comando.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdlib>

#include "data/platform/path.h"

namespace zv {

std::string CaminhoPrograma() {
#ifdef _WIN32
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
#else
    const char* programa = std::getenv("ZAVEROVOD_PROGRAMA");
    if (programa == nullptr || programa[0] == '\0') return "D:\\SIS\\VUZUZORIR.exe";
    // "." and ".." resolved inside the drive before the INI file's place and
    // the drive are taken from the first characters of the path.
    std::string resolvido;
    return NormalizePath(programa, &resolvido).ok() ? resolvido : std::string(programa);
#endif
}

std::array<std::string, 6> ParametrosLinhaComando(const QStringList& arguments) {
    std::array<std::string, 6> p;
    for (int i = 1; i <= 6 && i < arguments.size(); ++i) p[static_cast<size_t>(i - 1)] = arguments[i].toStdString();
    return p;
}

}  // namespace zv
