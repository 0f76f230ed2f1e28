// The customer lookup on a large CLIENTES table: the time from the
// lookup's start until its dialog is on the screen (statement, result list,
// grid rows, first paint), and the time to apply one typed character in
// the filter row (filter pass and repaint).
//
//   pesquisa_bench [customers]     (default 100000; offscreen unless
//                                   QT_QPA_PLATFORM says otherwise)
//
// The table is written by the demo generator's customer writer into a
// scratch folder that is removed at the end.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/sql/query.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/pesquisa/utiPesquisaGeral.h"
#include "tools/demo/demo_company.h"
#include "tools/demo/master_tables.h"
#include "tools/demo/table_writer.h"

namespace {

// Wall-clock and processor time of this thread: on a shared machine the
// second tells the work done apart from the waiting for a core.
struct Relogio {
    QElapsedTimer parede;
    double cpu0 = 0;
    static double Cpu() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    }
    void start() {
        parede.start();
        cpu0 = Cpu();
    }
    void restart() { start(); }
    double Ms() const { return static_cast<double>(parede.nsecsElapsed()) / 1e6; }
    double CpuMs() const { return Cpu() - cpu0; }
};

zv::Status EscreveClientes(const std::string& pasta, uint32_t quantidade) {
    std::unique_ptr<zv::TableWriter> w;
    ZV_RETURN_IF_ERROR(zv::TableWriter::Create(pasta, zv::kClientes, zv::DemoLastDay(), &w));
    zv::DemoScale escala;
    escala.customers = quantidade;
    zv::CompanyModel modelo;
    ZV_RETURN_IF_ERROR(zv::WriteCustomerTable(*w, escala, 1, &modelo));
    return w->Finish();
}

// Lets the window paint what the last change asked for.
void Pinta() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const uint32_t quantidade = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 100000;

    std::random_device rd;
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("zv-pesquisa-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(pasta);
    if (zv::Status s = EscreveClientes(pasta.string(), quantidade); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 1;
    }

    // The lookup up to the dialog on the screen, in its steps.
    Relogio total, etapa;
    total.start();
    etapa.start();
    auto* dialogo = new zv::TfrmPesquisaGeral;
    zv::sql::Query ibqCliente(pasta.string());
    if (zv::Status s = dialogo->PreparaPesquisaCliente(false, &ibqCliente, ""); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 1;
    }
    const double preset_ms = etapa.Ms(), preset_cpu = etapa.CpuMs();
    etapa.restart();
    dialogo->show();
    (void)QTest::qWaitForWindowExposed(dialogo);
    Pinta();
    const double exibicao_ms = etapa.Ms(), exibicao_cpu = etapa.CpuMs();
    const double abrir_ms = total.Ms(), abrir_cpu = total.CpuMs();

    // Typing a name into the focused filter cell ("Nome"), one character at
    // a time, then erasing it again: each step is a filter pass over every
    // row and a repaint.
    QLineEdit* nome = dialogo->gridPesquisa->cabecalho()->EditorFiltro(dialogo->ColunaFoco());
    const std::string digitado = "souza";
    std::vector<double> por_caractere, cpu_caractere;
    for (char c : digitado) {
        etapa.restart();
        QTest::keyClick(nome, c);
        Pinta();
        por_caractere.push_back(etapa.Ms());
        cpu_caractere.push_back(etapa.CpuMs());
    }
    const int restantes = dialogo->gridPesquisa->QuantidadeVisivel();
    for (size_t i = 0; i < digitado.size(); ++i) {
        etapa.restart();
        QTest::keyClick(nome, Qt::Key_Backspace);
        Pinta();
        por_caractere.push_back(etapa.Ms());
        cpu_caractere.push_back(etapa.CpuMs());
    }
    std::sort(por_caractere.begin(), por_caractere.end());
    std::sort(cpu_caractere.begin(), cpu_caractere.end());
    double soma = 0, soma_cpu = 0;
    for (double v : por_caractere) soma += v;
    for (double v : cpu_caractere) soma_cpu += v;
    const double n = static_cast<double>(por_caractere.size());

    std::printf("clientes: %u (linhas no resultado: %zu)\n", quantidade,
                dialogo->QuantidadeLinhas());
    std::printf(
        "abrir a pesquisa de clientes: %.1f ms (processador %.1f ms); instrução e cópia %.1f ms "
        "(processador %.1f ms), grade e exibição %.1f ms (processador %.1f ms)\n",
        abrir_ms, abrir_cpu, preset_ms, preset_cpu, exibicao_ms, exibicao_cpu);
    std::printf(
        "um caractere no filtro: média %.1f ms, mediana %.1f ms, máximo %.1f ms; processador: "
        "média %.1f ms, "
        "máximo %.1f ms (\"%s\" digitado e apagado, deixa %d linhas)\n",
        soma / n, por_caractere[por_caractere.size() / 2], por_caractere.back(), soma_cpu / n,
        cpu_caractere.back(), digitado.c_str(), restantes);

    delete dialogo;
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
    return 0;
}
