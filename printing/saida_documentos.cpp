#include "printing/saida_documentos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "sessao/transmissor.h"
#include "data/platform/raw_print.h"
#include "dialogs/caixa_mensagem.h"
#include "dialogs/msgAlerta.h"
#include "printing/report/report_paint.h"
#include "printing/report/report_preview.h"

namespace zv {

namespace {

void Erro(const QString& s) {
    std::fputs(s.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// Message boxes of the headless mode: written to the standard error output;
// questions are answered No and text inputs cancelled.
class MensagensConsole : public MessageBoxes {
public:
    bool Question(const QString& t, const QString& x) override {
        Erro(t + ": " + x + " (Não)");
        return false;
    }
    void Information(const QString& t, const QString& x) override { Erro(t + ": " + x); }
    void Warning(const QString& t, const QString& x) override { Erro(t + ": " + x); }
    void Error(const QString& t, const QString& x) override { Erro(t + ": " + x); }
    bool InputText(const QString& t, const QString& p, const QString&, QString*) override {
        Erro(t + ": " + p + " (cancelado)");
        return false;
    }
};

std::unique_ptr<SaidaPdfPasta>& SaidaPdfGlobal() {
    static std::unique_ptr<SaidaPdfPasta> s;
    return s;
}

QString NomeArquivo(const QString& titulo) {
    QString n = titulo;
    for (QChar& c : n)
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = '_';
    return n;
}

}  // namespace

Status SaidaTela::Visualiza(const report::Document& doc, const QString& titulo) {
    report::ReportPreview preview(doc, QApplication::activeWindow());
    preview.setWindowTitle(titulo);
    preview.exec();
    return Status::OK();
}

Status SaidaTela::Imprime(const report::Document& doc, const QString& titulo, bool com_dialogo,
                          const QByteArray& sequencia_inicial) {
    // The start sequence belongs to the dot-matrix text output; the page
    // printer path draws the form.
    (void)sequencia_inicial;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(titulo);
    if (com_dialogo) {
        QPrintDialog dialogo(&printer, QApplication::activeWindow());
        if (dialogo.exec() != QDialog::Accepted) return Status::OK();
    }
    return report::PrintDocument(doc, &printer);
}

Status ImprimeFormulariosBrutos(const FormulariosImpressos& f, const QString& titulo,
                                bool com_dialogo, QWidget* pai) {
    QString impressora;  // empty: the default printer
    if (com_dialogo) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(titulo);
        QPrintDialog dialogo(&printer, pai);
        if (dialogo.exec() != QDialog::Accepted) return Status::OK();
        if (printer.outputFormat() == QPrinter::PdfFormat) return report::PrintDocument(f.imagem, &printer);
        impressora = printer.printerName();
    }
    return PrintRaw(impressora.toStdString(), titulo.toStdString(),
                    std::string_view(f.prn.constData(), static_cast<size_t>(f.prn.size())));
}

Status SaidaTela::Formularios(const FormulariosImpressos& f, const QString& titulo, bool direto,
                              bool com_dialogo, const QByteArray&) {
    // The start sequence is already the first bytes of f.prn.
    if (direto) return ImprimeFormulariosBrutos(f, titulo, com_dialogo, QApplication::activeWindow());
    report::ReportPreview preview(f.imagem, QApplication::activeWindow());
    preview.setWindowTitle(titulo);
    preview.SetPrintAction([&f, titulo](QWidget* pai) {
        const Status s = ImprimeFormulariosBrutos(f, titulo, true, pai);
        if (!s.ok()) Messages().Error(titulo, QString::fromStdString(s.message()));
    });
    preview.exec();
    return Status::OK();
}

Status SaidaPdfPasta::Grava(const report::Document& doc, const QString& titulo) {
    const QString arquivo = QDir(pasta_).filePath(
        QStringLiteral("%1-%2.pdf").arg(arquivos_.size() + 1, 3, 10, QLatin1Char('0')).arg(NomeArquivo(titulo)));
    ZV_RETURN_IF_ERROR(report::ExportPdf(doc, arquivo, titulo));
    arquivos_ << arquivo;
    Erro(QStringLiteral("PDF gravado: ") + arquivo);
    return Status::OK();
}

Status SaidaPdfPasta::Visualiza(const report::Document& doc, const QString& titulo) { return Grava(doc, titulo); }

Status SaidaPdfPasta::Formularios(const FormulariosImpressos& f, const QString& titulo, bool, bool,
                                  const QByteArray&) {
    ZV_RETURN_IF_ERROR(Grava(f.imagem, titulo));
    QString base = arquivos_.back();
    base.chop(4);  // ".pdf"
    for (const auto& [extensao, bytes] : {std::pair{QStringLiteral(".prn"), &f.prn},
                                          std::pair{QStringLiteral(".txt"), &f.texto}}) {
        QFile arquivo(base + extensao);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            arquivo.write(*bytes) != bytes->size())
            return Status::IOError("Não foi possível gravar " + (base + extensao).toStdString());
        Erro(QStringLiteral("Formulário gravado: ") + base + extensao);
    }
    return Status::OK();
}

Status SaidaPdfPasta::Imprime(const report::Document& doc, const QString& titulo, bool, const QByteArray&) {
    return Grava(doc, titulo);
}

SaidaDocumentos& SaidaEmUso() {
    static SaidaTela tela;
    if (SaidaPdfGlobal()) return *SaidaPdfGlobal();
    return tela;
}

bool SaidaSemJanela() { return SaidaPdfGlobal() != nullptr; }

int DocumentosGravadosSemJanela() {
    return SaidaPdfGlobal() ? static_cast<int>(SaidaPdfGlobal()->arquivos().size()) : 0;
}

void DesativaSaidaSemJanela() {
    if (!SaidaPdfGlobal()) return;
    SaidaPdfGlobal().reset();
    SetMessages(nullptr);
}

Status AtivaSaidaSemJanela(const QString& pasta) {
    if (pasta.trimmed().isEmpty())
        return Status::InvalidArgument("A opção --saida-pdf precisa do nome de uma pasta.");
    if (!QDir().mkpath(pasta))
        return Status::IOError("Não foi possível criar a pasta " + pasta.toStdString());
    SaidaPdfGlobal() = std::make_unique<SaidaPdfPasta>(pasta);
    static MensagensConsole console;
    SetMessages(&console);
    return Status::OK();
}

QString TextoAjuda() {
    return QStringLiteral(
        "Uso: zaverovod [opções] [PASTA [REGISTRO|RELATORIO [ULTIMO [S [N [S]]]]]]\n"
        "\n"
        "  PASTA        pasta da empresa sem a unidade, p.ex. \\SIS\\FIRMA1\\\n"
        "  REGISTRO     número do registro (NO_REG) do RPS a imprimir; o programa\n"
        "               imprime e termina. RELATORIO abre o programa nessa pasta.\n"
        "  ULTIMO       último registro de um intervalo (com o 4º parâmetro S)\n"
        "  S            imprime o intervalo de REGISTRO a ULTIMO\n"
        "  N            formulário contínuo direto na impressora, sem visualizar\n"
        "  S            sem a caixa de diálogo da impressora\n"
        "\n"
        "Opções:\n"
        "  --saida-pdf PASTA  grava em PASTA, como PDF, cada documento que seria\n"
        "                     visualizado ou impresso (001-Notas de Serviços.pdf, ...),\n"
        "                     sem abrir nenhuma janela; as mensagens vão para a saída\n"
        "                     de erros. Usada com PASTA e REGISTRO: o programa imprime\n"
        "                     e termina (código 0), ou termina com código 1 quando\n"
        "                     nada foi impresso. Também --saida-pdf=PASTA.\n"
        "  -h, --help         mostra este texto e termina.\n");
}

QStringList TrataOpcoesImpressao(const QStringList& argumentos, int* saida) {
    *saida = -1;
    QStringList resto;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (i > 0 && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(TextoAjuda().toLocal8Bit().constData(), stdout);
            *saida = 0;
            return resto;
        }
        QString pasta;
        bool opcao = false;
        if (i > 0 && a == QLatin1String("--saida-pdf")) {
            opcao = true;
            if (i + 1 < argumentos.size()) pasta = argumentos[++i];
        } else if (i > 0 && a.startsWith(QLatin1String("--saida-pdf="))) {
            opcao = true;
            pasta = a.mid(12);
        }
        if (!opcao) {
            resto << a;
            continue;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        Status s = AtivaSaidaSemJanela(pasta);
        if (!s.ok()) {
            Erro(QString::fromStdString(s.message()));
            *saida = 2;
            return resto;
        }
    }
    return resto;
}

QStringList SemOpcoesImpressao(const QStringList& argumentos) {
    QStringList resto;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (i > 0 && a == QLatin1String("--saida-pdf")) {
            ++i;
            continue;
        }
        if (i > 0 && a.startsWith(QLatin1String("--saida-pdf="))) continue;
        resto << a;
    }
    return resto;
}

AmbienteImpressao AmbientePadrao() {
    AmbienteImpressao a;
    a.saida = &SaidaEmUso();
    static ListaProcessosSistema processos;
    a.processos = &processos;
    a.alerta = [](const QString& titulo, const QString& texto) {
        if (SaidaSemJanela()) {
            Erro(titulo + ": " + texto);
            return;
        }
        TfrmAlerta* anterior = frmAlerta;
        auto* alerta = new TfrmAlerta;
        frmAlerta = alerta;
        alerta->msgAlerta(titulo, texto, 5, 5);
        frmAlerta = anterior;
        delete alerta;
    };
    a.chamaNFSe = [](const std::string& nota) { chamaNFSe(nota); };
    a.encerraPrograma = [] {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
    a.trazPrincipalFrente = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("zv::TFrmPrincipal") && w->isVisible()) {
                w->raise();
                w->activateWindow();
            }
        }
    };
    a.pausa = [] { QThread::msleep(200); };
    return a;
}

}  // namespace zv
