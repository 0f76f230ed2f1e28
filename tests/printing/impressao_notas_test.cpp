// The print action (btnConfirmaClick) on the fixture company, with fakes
// for the output, the alert, the transmitter, the process list and the end
// of the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "sessao/dados_empresa.h"
#include "sessao/sessao.h"
#include "printing/impressao_notas.h"
#include "printing/saida_documentos.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using Fim = ImpressaoNotasServicos::Fim;

struct SaidaFalsa : SaidaDocumentos {
    struct Doc {
        QString como;  // "visualiza" or "imprime"
        size_t paginas;
        bool com_dialogo;
        QByteArray sequencia;
    };
    std::vector<Doc> docs;
    Status Visualiza(const report::Document& d, const QString&) override {
        docs.push_back({"visualiza", d.pages.size(), false, {}});
        return Status::OK();
    }
    Status Imprime(const report::Document& d, const QString&, bool dialogo, const QByteArray& seq) override {
        docs.push_back({"imprime", d.pages.size(), dialogo, seq});
        return Status::OK();
    }
};

struct ProcessosFalsos : ListaProcessos {
    int rodando = 0;  // looks that still find the transmitter
    std::vector<std::string> perguntas;
    bool EmExecucao(const std::string& arquivo) override {
        perguntas.push_back(arquivo);
        return rodando-- > 0;
    }
};

class AcaoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pasta = test::FixtureDir().string();
        sessao.pastaEmpresa = pasta;
        sessao.con1.SetPath(pasta);
        sessao.MODELO = "LASER";
        ASSERT_TRUE(LeDadosEmpresa(pasta, &sessao.dadosEmpresa).ok());
        sessao.dadosEmpresa.cfg_nfesv = "S";
        amb.saida = &saida;
        amb.processos = &processos;
        amb.alerta = [this](const QString& t, const QString& x) { alertas << t + "|" + x; };
        amb.chamaNFSe = [this](const std::string& n) { notas.push_back(n); };
        amb.encerraPrograma = [this] { ++encerrou; };
        amb.trazPrincipalFrente = [this] { ++frente; };
        amb.pausa = [] {};
        amb.leiaute = [this](const std::string& nome, report::ReportLayout* out) {
            pedidos.push_back(nome);
            if (!leiautes_disponiveis) return LeiauteRegistrado(nome, out);
            report::PageDef p;
            report::Box b;
            b.w = 50;
            b.h = 5;
            b.text = "[NO_REG]";
            p.data.height_mm = 5;
            p.data.boxes.push_back(b);
            *out = report::ReportLayout{{p}};
            return Status::OK();
        };
    }
    Status Roda(const EstadoNotasServicos& e, Fim* fim) {
        ImpressaoNotasServicos acao(sessao, amb);
        Status s = acao.btnConfirmaClick(e, fim);
        status_nota = acao.statusNota();
        pagina = acao.paginaExecutada();
        return s;
    }
    static EstadoNotasServicos Numero(const std::string& n) {
        EstadoNotasServicos e;
        e.numero = n;
        return e;
    }

    std::string pasta;
    Sessao sessao;
    AmbienteImpressao amb;
    SaidaFalsa saida;
    ProcessosFalsos processos;
    test::ScriptedMessageBoxes boxes;
    QStringList alertas;
    std::vector<std::string> notas, pedidos;
    int encerrou = 0, frente = 0;
    bool leiautes_disponiveis = false;
    QString status_nota;
    std::string pagina;
};

TEST_F(AcaoFixture, SingleRpsByNumberOnEachModelAndOutcome) {
    struct Caso {
        std::string modelo, numero, tiponf;
        bool espelho;
        std::string p5, p6;
        // expected
        std::string pagina;
        QString como;
        bool com_dialogo;
        QByteArray sequencia;
        std::vector<std::string> notas;
        bool alerta;
        Fim fim;
        int frente;
    } casos[] = {
        {"LASER", " 1 ", "SINF001", false, "", "", "Page1", "visualiza", false, {}, {"000001"}, false,
         Fim::kFechaJanela, 1},
        // Model named in small letters; a SINF019 company keeps the main window behind.
        {"laser", "10", "SINF019", false, "", "", "Page1", "visualiza", false, {}, {}, true, Fim::kFechaJanela, 0},
        // Model 1 ignores the mirror box and parameters 5 and 6.
        {" 1 ", "1", "SINF068", true, "N", "S", "Page1", "visualiza", false, {}, {"000001"}, false,
         Fim::kFechaJanela, 1},
        {"3", "8", "SINF068", true, "", "", "Espelho", "visualiza", false, {}, {}, false, Fim::kJanelaAberta, 1},
        {"3", "8", "SINF001", false, "n", "", "Matricial.Page2", "imprime", true, QByteArray("\x1B\x30\x1B\x0F", 4),
         {"000008"}, false, Fim::kFechaJanela, 1},
        {"BORRACHARIA TORVENA (M)", "8", "SINF001", false, "N", "s", "Matricial.Page3", "imprime", false,
         QByteArray("\x1B\x43\x32\x1B\x0F", 5), {"000008"}, false, Fim::kFechaJanela, 1},
        {"6", "8", "SINF001", false, "", "", "Matricial.Page5", "visualiza", false, {}, {"000008"}, false,
         Fim::kFechaJanela, 1},
    };
    leiautes_disponiveis = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo + " RPS " + c.numero);
        saida.docs.clear();
        notas.clear();
        alertas.clear();
        frente = 0;
        sessao.MODELO = c.modelo;
        sessao.dadosEmpresa.TIPONF = c.tiponf;
        sessao.parametros = {"", "", "", "", c.p5, c.p6};
        EstadoNotasServicos e = Numero(c.numero);
        e.espelho = c.espelho;
        Fim fim;
        Status s = Roda(e, &fim);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(pagina, c.pagina);
        ASSERT_EQ(saida.docs.size(), 1u);
        EXPECT_EQ(saida.docs[0].como, c.como);
        EXPECT_EQ(saida.docs[0].com_dialogo, c.com_dialogo);
        EXPECT_EQ(saida.docs[0].sequencia, c.sequencia);
        EXPECT_EQ(notas, c.notas);
        EXPECT_EQ(alertas.size(), c.alerta ? 1 : 0);
        EXPECT_EQ(fim, c.fim);
        EXPECT_EQ(frente, c.frente);
        EXPECT_FALSE(sessao.con1.Conectada());
        EXPECT_EQ(encerrou, 0);
    }
    EXPECT_EQ(alertas.size(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AcaoFixture, ZeroValuesAlertAfterThePreview) {
    Fim fim;
    ASSERT_TRUE(Roda(Numero("10"), &fim).ok());
    ASSERT_EQ(saida.docs.size(), 1u);
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_EQ(alertas[0], QString::fromUtf8("ZAVEROVOD INFORMA !!!|Todos serviços da Nota estão com valores R$0,00 "
                                            "(zerados)\n Não existe NFSe estes valores"));
    EXPECT_TRUE(notas.empty());
    EXPECT_EQ(status_nota, "");
}

TEST_F(AcaoFixture, NoRowTellsAndClosesWithoutHandOver) {
    Fim fim;
    ASSERT_TRUE(Roda(Numero("4"), &fim).ok());  // cancelled
    EXPECT_TRUE(saida.docs.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "information");
    EXPECT_EQ(boxes.shown[0].title, "QZTAVU INFORMA!");
    EXPECT_EQ(boxes.shown[0].text, "Nenhum registro encontrado");
    EXPECT_TRUE(alertas.isEmpty());
    EXPECT_TRUE(notas.empty());
    EXPECT_EQ(fim, Fim::kFechaJanela);
}

TEST_F(AcaoFixture, RefusalsPrintNothingAndKeepTheWindow) {
    struct Caso {
        std::string modelo, numero;
        std::array<std::string, 6> parametros;
        std::string mensagem;
        std::string tabela = "";  // [RPS] TABELA_CARACTERES
    } casos[] = {
        {"LASER", "12a", {}, "Nº Lanc"},
        {"LASER", "", {}, "Nº Lanc"},
        {"LASER", "1", {"x", "1", "3;", "S", "", ""}, "parâmetro 3"},
        {"IMPRESSORA NOVA", "1", {}, "IMPRESSORA NOVA"},
        {"2", "8", {}, "Matricial.Page1"},  // the dot-matrix forms are not registered here
        // A character table no dot-matrix printer is told about.
        {"2", "8", {}, "\"PC999\" da impressora matricial ([RPS] TABELA_CARACTERES)", "PC999"},
        {"6", "8", {}, "nenhuma de PC850, PC860, PC437 e WINDOWS-1252", "UTF-8"},
    };
    for (const Caso& c : casos) {
        sessao.MODELO = c.modelo;
        sessao.TABELA_CARACTERES = c.tabela;
        sessao.parametros = c.parametros;
        Fim fim = Fim::kFechaJanela;
        Status s = Roda(Numero(c.numero), &fim);
        EXPECT_FALSE(s.ok()) << c.numero;
        EXPECT_NE(s.message().find(c.mensagem), std::string::npos) << s.message();
        EXPECT_EQ(fim, Fim::kJanelaAberta);
        EXPECT_FALSE(sessao.con1.Conectada());
    }
    EXPECT_TRUE(saida.docs.empty());
    EXPECT_TRUE(notas.empty());
    EXPECT_TRUE(boxes.shown.empty());

    // The laser document needs no character table: a wrong one does not stop it.
    sessao.MODELO = "LASER";
    sessao.TABELA_CARACTERES = "PC999";
    sessao.parametros = {};
    Fim fim;
    Status s = Roda(Numero("1"), &fim);
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(saida.docs.size(), 1u);
}

TEST_F(AcaoFixture, CommandLinePrintWaitsForTheTransmitterThenEnds) {
    sessao.parametros = {"\\SIS\\FIRMA1\\", "1", "", "", "", ""};
    processos.rodando = 3;
    Fim fim;
    ASSERT_TRUE(Roda(Numero("1"), &fim).ok());
    EXPECT_EQ(notas, std::vector<std::string>{"000001"});
    EXPECT_EQ(processos.perguntas.size(), 4u);
    EXPECT_EQ(processos.perguntas.back(), "DEZIRi.exe");
    EXPECT_EQ(encerrou, 1);
    EXPECT_EQ(fim, Fim::kEncerraPrograma);

    // Without NFS-e the print ends normally and nothing waits.
    sessao.dadosEmpresa.cfg_nfesv = "N";
    processos.perguntas.clear();
    ASSERT_TRUE(Roda(Numero("1"), &fim).ok());
    EXPECT_TRUE(processos.perguntas.empty());
    EXPECT_EQ(fim, Fim::kFechaJanela);
}

TEST_F(AcaoFixture, RangePrintDoesNotCallTheTransmitter) {
    sessao.parametros = {"\\SIS\\FIRMA1\\", "1", "3", "s", "", ""};
    Fim fim;
    ASSERT_TRUE(Roda(Numero("1"), &fim).ok());
    ASSERT_EQ(saida.docs.size(), 1u);
    EXPECT_EQ(saida.docs[0].paginas, 3u);  // one page per RPS
    EXPECT_TRUE(notas.empty());
    EXPECT_EQ(encerrou, 1);  // the sum is above zero, NFS-e on, parameter 2 given
    EXPECT_EQ(fim, Fim::kEncerraPrograma);
}

TEST_F(AcaoFixture, PeriodAndListing) {
    EstadoNotasServicos e;
    e.pesquisa = EstadoNotasServicos::kPeriodo;
    e.dataIni = Date::FromYmd(2026, 3, 9);
    e.dataFim = Date::FromYmd(2026, 3, 12);  // RPS 7 to 10: 10 is all zero
    Fim fim;
    ASSERT_TRUE(Roda(e, &fim).ok());
    ASSERT_EQ(saida.docs.size(), 1u);
    EXPECT_GE(saida.docs[0].paginas, 4u);
    EXPECT_TRUE(notas.empty());
    EXPECT_TRUE(alertas.isEmpty());
    EXPECT_EQ(fim, Fim::kFechaJanela);

    e.aba = EstadoNotasServicos::kSintetico;
    e.agrupar = EstadoNotasServicos::kCliente;
    Status s = Roda(e, &fim);
    EXPECT_TRUE(s.IsNotSupported()) << s.message();  // the listings are not registered here
    leiautes_disponiveis = true;
    ASSERT_TRUE(Roda(e, &fim).ok());
    EXPECT_EQ(pagina, "Page3");
    EXPECT_EQ(saida.docs.size(), 2u);
}

TEST(SaidaPdfPasta, WritesEveryDocumentInOrder) {
    QTemporaryDir dir;
    SaidaPdfPasta saida(dir.path());
    report::Document doc;
    doc.pages.emplace_back();
    ASSERT_TRUE(saida.Visualiza(doc, QString::fromUtf8("Notas de Serviços")).ok());
    ASSERT_TRUE(saida.Imprime(doc, "A/B", true, {}).ok());
    ASSERT_EQ(saida.arquivos().size(), 2);
    EXPECT_TRUE(saida.arquivos()[0].endsWith(QString::fromUtf8("001-Notas de Serviços.pdf")));
    EXPECT_TRUE(saida.arquivos()[1].endsWith("002-A_B.pdf"));
    for (const QString& f : saida.arquivos()) EXPECT_GT(QFileInfo(f).size(), 0);
}

TEST(TrataOpcoesImpressao, TakesTheOptionOffTheParameters) {
    int sair = 9;
    QStringList resto = TrataOpcoesImpressao({"prog", "\\SIS\\FIRMA1\\", "5"}, &sair);
    EXPECT_EQ(sair, -1);
    EXPECT_EQ(resto, (QStringList{"prog", "\\SIS\\FIRMA1\\", "5"}));
    EXPECT_EQ(SemOpcoesImpressao({"prog", "--saida-pdf", "/x", "A", "--saida-pdf=/y", "1"}),
              (QStringList{"prog", "A", "1"}));
    TrataOpcoesImpressao({"prog", "--saida-pdf"}, &sair);
    EXPECT_EQ(sair, 2);  // no folder
    EXPECT_FALSE(SaidaSemJanela());
    TrataOpcoesImpressao({"prog", "-h"}, &sair);
    EXPECT_EQ(sair, 0);
    EXPECT_TRUE(TextoAjuda().contains("--saida-pdf PASTA"));
}

}  // namespace
}  // namespace zv
