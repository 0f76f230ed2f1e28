#include "printing/impressao_notas.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cctype>
#include <charconv>
#include <map>

#include "sessao/modelos_impressao.h"
#include "sessao/sessao.h"
#include "sessao/transmissor.h"
#include "data/helpers/helpers.h"
#include "data/platform/processes.h"
#include "data/sql/query.h"
#include "dialogs/caixa_mensagem.h"
#include "printing/campos_calculados.h"
#include "printing/documentos_notas.h"
#include "printing/eEstenso.h"
#include "printing/layouts_rps.h"
#include "printing/report/result_set_source.h"


namespace zv {

const char* const kNenhumRegistro = "Nenhum registro encontrado";
const char* const kTituloNenhumRegistro = "QZTAVU INFORMA!";
const char* const kTituloZerados = "ZAVEROVOD INFORMA !!!";
const char* const kTextoZerados =
    "Todos serviços da Nota estão com valores R$0,00 (zerados)\n Não existe NFSe estes valores";
const char* const kStatusCancelada = " C  A  N  C  E  L  A  D  A";

namespace {

std::map<std::string, std::function<report::ReportLayout()>>& Leiautes() {
    static std::map<std::string, std::function<report::ReportLayout()>> m;
    return m;
}

}  // namespace

namespace {

GeradorFormularios& Gerador() {
    static GeradorFormularios g;
    return g;
}

}  // namespace

void RegistraFormularios(GeradorFormularios gerador) { Gerador() = std::move(gerador); }

const GeradorFormularios& FormulariosRegistrados() { return Gerador(); }

void RegistraLeiaute(const std::string& nome, std::function<report::ReportLayout()> cria) {
    Leiautes()[nome] = std::move(cria);
}

Status LeiauteRegistrado(const std::string& nome, report::ReportLayout* out) {
    auto it = Leiautes().find(nome);
    if (it == Leiautes().end())
        return Status::NotSupported("O leiaute de impressão \"" + nome + "\" ainda não está disponível.");
    *out = it->second();
    return Status::OK();
}

bool ListaProcessosSistema::EmExecucao(const std::string& arquivo) {
    return ProcessRunning(arquivo);
}

QByteArray SequenciaInicial(int modelo) {
    switch (modelo) {
        case 2:
        case 3:
        case 5:
            return QByteArray("\x1B\x30\x1B\x0F", 4);
        case 4:
            return QByteArray("\x1B\x43\x32\x1B\x0F", 5);
        case 6:
            return QByteArray("\x1B\x43\x24\x1B\x0F", 5);
        default:
            return {};
    }
}

void ImpressaoNotasServicos::FechaQry() {
    // The statements live only inside Executa; the connection is closed here.
    sessao_.con1.Desconecta();
}

Status ImpressaoNotasServicos::btnConfirmaClick(const EstadoNotasServicos& e, Fim* fim) {
    *fim = Fim::kJanelaAberta;
    Status s = Executa(e, fim);
    if (!s.ok()) {
        *fim = Fim::kJanelaAberta;
        FechaQry();
    }
    return s;
}

Status ImpressaoNotasServicos::Executa(const EstadoNotasServicos& e, Fim* fim) {
    const DadosEmpresa& empresa = sessao_.dadosEmpresa;
    const ParametrosNotas& p = sessao_.parametros;
    const bool analitico = e.aba == EstadoNotasServicos::kAnalitico;
    const bool por_numero = analitico && e.pesquisa == EstadoNotasServicos::kNumero;
    status_nota_.clear();
    soma_ = 0;
    pagina_.clear();

    int modelo = 1;
    if (analitico) {
        modelo = ModeloDesignado(sessao_.MODELO);
        if (modelo == 0)
            return Status::InvalidArgument("O modelo de impressão \"" + sessao_.MODELO +
                                           "\" não é nenhum dos modelos 1 a 6; escolha-o de novo em Configurações.");
    }
    // The dot-matrix printer's character table, checked before anything runs
    // (a laser print does not need it).
    TabelaCaracteres tabela = TabelaCaracteres::kPc850;
    if (analitico && modelo != 1 && !e.espelho &&
        !TabelaDesignada(sessao_.TABELA_CARACTERES, &tabela))
        return Status::InvalidArgument("A tabela de caracteres \"" + sessao_.TABELA_CARACTERES +
                                       "\" da impressora matricial ([RPS] TABELA_CARACTERES) não é "
                                       "nenhuma de " + NomesTabelas() + ".");
    // The number handed to the transmitter is checked before anything runs.
    std::string numero;
    if (por_numero && !ImpressaoIntervalo(p))
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(e.numero, kCampoNumeroRps, &numero));

    // 1. Reconnect.
    sessao_.con1.Desconecta();
    ZV_RETURN_IF_ERROR(sessao_.con1.Conecta());
    sql::Query q(sessao_.pastaEmpresa);
    TValorPorExtenso extenso;  // "REAL", "REAIS", ttMaiuscula by default
    report::ReportValues valores = ValoresEmpresa(empresa);
    report::ReportLayout leiaute;

    if (!analitico) {
        // 2. Listing.
        std::string sql_text;
        ZV_RETURN_IF_ERROR(SqlRelSintetico(e, &sql_text));
        pagina_ = e.agrupar == EstadoNotasServicos::kVendedor  ? "Page2"
                  : e.agrupar == EstadoNotasServicos::kCliente ? "Page3"
                                                               : "Page4";
        ZV_RETURN_IF_ERROR(amb_.leiaute(pagina_, &leiaute));
        q.SetSql(sql_text);
        ZV_RETURN_IF_ERROR(q.Open());
    } else if (modelo == 1) {
        // 3. Laser RPS.
        std::string sql_text;
        ZV_RETURN_IF_ERROR(SqlRelNotaServico(e, p, empresa.TIPONF, &sql_text));
        ZV_RETURN_IF_ERROR(AbreRelNotaServico(sql_text, &q));
        if (por_numero) ZV_RETURN_IF_ERROR(somaValores(q.result(), &soma_));
        if (!q.Eof()) {
            std::string nf_can;
            ZV_RETURN_IF_ERROR(q.AsText("nf_can", &nf_can));
            status_nota_ = StatusNota(QString::fromStdString(nf_can));
        }
        pagina_ = "Page1";
        leiaute = report::ReportLayout{{PaginaRpsLaser()}};
    } else {
        // 4. Continuous forms and mirror.
        std::string sql_text;
        ZV_RETURN_IF_ERROR(SqlFormContinuo(e, p, &sql_text));
        const bool espelho = e.espelho;
        if (espelho) {
            pagina_ = "Espelho";
            leiaute = LayoutEspelho();
        } else {
            pagina_ = "Matricial.Page" + std::to_string(modelo - 1);
            if (!FormulariosRegistrados()) ZV_RETURN_IF_ERROR(amb_.leiaute(pagina_, &leiaute));
        }
        ZV_RETURN_IF_ERROR(AbreFormContinuo(sql_text, &extenso, &q));
        if (por_numero) ZV_RETURN_IF_ERROR(somaValores(q.result(), &soma_));
    }

    // 5. No row: the message, then step 8.
    const bool sem_linhas = q.RecordCount() == 0;
    if (sem_linhas) {
        Messages().Information(QString::fromUtf8(kTituloNenhumRegistro), QString::fromUtf8(kNenhumRegistro));
    } else {
        // 6. Output.
        report::Document doc;
        report::ResultSetSource fonte(q.result());
        const QString titulo = QStringLiteral("Notas de Serviços");
        if (!analitico || modelo == 1) {
            valores.SetText("StatusNota", status_nota_);
            ZV_RETURN_IF_ERROR(report::ReportEngine::Build(leiaute, &fonte, valores, amb_.hoje, &doc));
            ZV_RETURN_IF_ERROR(amb_.saida->Visualiza(doc, titulo));
        } else if (e.espelho) {
            if (empresa.TIPONF == "SINF068" || empresa.TIPONF == "SINF018") {
                ZV_RETURN_IF_ERROR(report::ReportEngine::Build(leiaute, &fonte, valores, amb_.hoje, &doc));
                ZV_RETURN_IF_ERROR(amb_.saida->Visualiza(doc, titulo));
            }
            if (amb_.trazPrincipalFrente) amb_.trazPrincipalFrente();
            q.Close();
            FechaQry();
            *fim = Fim::kJanelaAberta;
            return Status::OK();
        } else if (FormulariosRegistrados()) {
            FormulariosImpressos formularios;
            ZV_RETURN_IF_ERROR(FormulariosRegistrados()(q.result(), modelo, tabela, &formularios));
            ZV_RETURN_IF_ERROR(amb_.saida->Formularios(formularios, titulo, FlagLinhaComando(p[4], 'N'),
                                                       !FlagLinhaComando(p[5], 'S'),
                                                       SequenciaInicial(modelo)));
        } else {
            ZV_RETURN_IF_ERROR(report::ReportEngine::Build(leiaute, &fonte, valores, amb_.hoje, &doc));
            if (FlagLinhaComando(p[4], 'N'))
                ZV_RETURN_IF_ERROR(
                    amb_.saida->Imprime(doc, titulo, !FlagLinhaComando(p[5], 'S'), SequenciaInicial(modelo)));
            else
                ZV_RETURN_IF_ERROR(amb_.saida->Visualiza(doc, titulo));
        }
    }

    // 7. Hand-over to the NFS-e transmitter, or the zero-value alert.
    if (por_numero && !sem_linhas) {
        if (soma_ > 0) {
            std::string_view p3 = p[2];
            bool p3_vazio = p3.find_first_not_of(' ') == std::string_view::npos;
            if (p3_vazio && !numero.empty() && amb_.chamaNFSe) {
                double valor = 0;  // digits only: NumeroInteiroDigitado checked them
                std::from_chars(numero.data(), numero.data() + numero.size(), valor);
                amb_.chamaNFSe(StrZero(valor, 6, 0));
            }
            if (empresa.cfg_nfesv == "S" && !p[1].empty()) {
                while (amb_.processos && amb_.processos->EmExecucao("DEZIRi.exe"))
                    if (amb_.pausa) amb_.pausa();
                q.Close();
                FechaQry();
                if (amb_.encerraPrograma) amb_.encerraPrograma();
                *fim = Fim::kEncerraPrograma;
                return Status::OK();
            }
        } else if (amb_.alerta) {
            amb_.alerta(QString::fromUtf8(kTituloZerados), QString::fromUtf8(kTextoZerados));
        }
    }

    // 8. Close.
    if (empresa.TIPONF != "SINF019" && amb_.trazPrincipalFrente) amb_.trazPrincipalFrente();
    q.Close();
    FechaQry();
    *fim = Fim::kFechaJanela;
    return Status::OK();
}

}  // namespace zv
