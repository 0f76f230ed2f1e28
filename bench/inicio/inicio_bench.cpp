// inicio_bench [VEZES] [PARAMETRO...]
//
// Time from starting the program to its main window shown, as the
// program starts it (windows registered, start-up run by the main
// window's creation, the hidden shared windows created): each repetition
// is a new process (this program with --filho), timed from just before
// it is started to the moment its window is exposed and its first events
// are processed. Message boxes of the start-up go to the error output
// instead of waiting for an answer. Use QT_QPA_PLATFORM=offscreen without
// a display, and ZAVEROVOD_DRIVE_D / ZAVEROVOD_PROGRAMA as for the program.
//
// The last line ("medida inicio MS") is for tools/bench.sh: the median in
// milliseconds.
#include <QApplication>
#include <QWindow>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/SPrincipal.h"
#include "app/janelas_programa.h"
#include "app/linha_comando.h"
#include "dialogs/caixa_mensagem.h"
#include "dialogs/fontes.h"
#include "dialogs/msgAlerta.h"
#include "dialogs/navegacao_teclado.h"
#include "dialogs/utiAguardeGeral.h"
#include "dialogs/utiDivParcelasGeral.h"

extern char** environ;

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class CaixasNoTerminal : public zv::MessageBoxes {
public:
    bool Question(const QString& t, const QString& x) override { return Print("?", t, x), false; }
    void Information(const QString& t, const QString& x) override { Print("i", t, x); }
    void Warning(const QString& t, const QString& x) override { Print("!", t, x); }
    void Error(const QString& t, const QString& x) override { Print("x", t, x); }
    bool InputText(const QString& t, const QString& p, const QString&, QString*) override {
        Print(">", t, p);
        return false;
    }

private:
    static void Print(const char* kind, const QString& t, const QString& x) {
        std::fprintf(stderr, "[%s] %s: %s\n", kind, t.toLocal8Bit().constData(), x.toLocal8Bit().constData());
    }
};

// The program's start, up to the main window shown; writes the clock.
int Child(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VUZUZORIR"));
    CaixasNoTerminal caixas;
    zv::SetMessages(&caixas);
    zv::SubstituiFonteTahoma();
    zv::InstalaNavegacaoTeclado(&app);
    zv::RegistraJanelasPrograma();
    QStringList args = QCoreApplication::arguments();
    args.removeAt(1);  // --filho
    zv::TFrmPrincipal principal(zv::CaminhoPrograma(), zv::ParametrosLinhaComando(args));
    zv::frmAlerta = new zv::TfrmAlerta(&principal);
    zv::frmAguarde = new zv::TfrmAguarde(&principal);
    new zv::TfrmUtiDivideParcelas(&principal);
    if (principal.Encerrar()) return 3;
    principal.show();
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        if (principal.windowHandle() && principal.windowHandle()->isExposed()) break;
    }
    QCoreApplication::processEvents();
    std::printf("%.4f\n", NowMs());
    std::fflush(stdout);
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--filho") == 0) return Child(argc, argv);
    const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::vector<char*> child_argv = {argv[0], const_cast<char*>("--filho")};
        for (int a = 2; a < argc; ++a) child_argv.push_back(argv[a]);
        child_argv.push_back(nullptr);
        pid_t pid = 0;
        const double start = NowMs();
        if (posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, child_argv.data(), environ) != 0) return 1;
        close(fds[1]);
        std::string out;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&fa);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) {
            std::fprintf(stderr, "inicio_bench: a janela principal não foi mostrada (estado %d)\n", status);
            return 1;
        }
        ms.push_back(std::atof(out.c_str()) - start);
    }
    std::printf("janela principal mostrada: mediana %.1f ms (%d processos; mín %.1f, máx %.1f)\n", Median(ms),
                times, *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    std::printf("medida inicio %.3f\n", Median(ms));
    return 0;
}
