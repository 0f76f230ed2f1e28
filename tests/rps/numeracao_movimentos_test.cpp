// Movement numbers at the end of CODIGO_MOV's six characters: never cut,
// never repeated. The confirm and the cancellation refuse before writing
// anything when the rewrite of the RPS's movements could not number them.
#include <filesystem>

#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

// Every file of the company folder, by name.
std::map<std::string, std::string> Arquivos(const std::filesystem::path& pasta) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

enum class Operacao {
    kConfirma,         // RPS 5 (three lines, three movements): one line changed, confirmed
    kConfirmaSemMov,   // RPS 2 with its movements gone: one line changed, confirmed
    kCancela,          // RPS 8 cancelled from the list (TIPONF SINF001)
    kCancela019,       // RPS 8 cancelled from the list, TIPONF SINF019
    kReescreve,        // the rewrite alone, for RPS 4 (cancelled, no movements)
};

struct CasoNumeracao {
    const char* nome;
    const char* ultimo;  // CODIGO_MOV of the last live MOVIM record (5891)
    Operacao operacao;
    const char* recusa;  // part of the refusal; nullptr when it goes through
    std::vector<std::string> novos;  // CODIGO_MOV of RPS 5's movements afterwards (kConfirma)
};

void PrintTo(const CasoNumeracao& c, std::ostream* os) { *os << c.nome; }

class NumeracaoMovimentos : public EmpresaTeste, public ::testing::WithParamInterface<CasoNumeracao> {
protected:
    void SetUp() override {
        EmpresaTeste::SetUp();
        linhas_ = std::make_unique<LinhasServicoRps>(ctx_, cancelamento_.get(), estoque_.get());
    }
    // Changes the first line of RPS `no_reg` and confirms.
    Status Confirma(const std::string& no_reg, LinhasServicoRps::AcaoDetalhe* acao) {
        Status s = linhas_->DetalhaNFS(LinhaListaRps{no_reg, "", "", ""});
        if (!s.ok()) return s;
        LinhaPainel p;
        LinhasServicoRps::AcaoTecla tecla;
        s = linhas_->TeclaEnter(0, &p, &tecla);
        if (!s.ok()) return s;
        p.qtde = 7;
        CampoPainel foco;
        EXPECT_TRUE(linhas_->btnGravaProdClick(p, &foco));
        return linhas_->btnConfirmaClick(nullptr, acao);
    }
    std::unique_ptr<LinhasServicoRps> linhas_;
};

TEST_P(NumeracaoMovimentos, NeverCutNeverRepeated) {
    const CasoNumeracao& c = GetParam();
    if (c.operacao == Operacao::kCancela019) DefineTipoNF("SINF019");
    if (c.operacao == Operacao::kConfirmaSemMov)
        for (const Registro& r : Le("MOVIM", "NO_REG=2 .AND. TIPO_REG=16", {})) Apaga("MOVIM", std::stoul(r.at("recno")));
    Altera("MOVIM", 5891, {{"CODIGO_MOV", c.ultimo}});
    const auto antes = Arquivos(dir_.path());

    std::string mensagem;
    bool feito = false;
    switch (c.operacao) {
        case Operacao::kConfirma:
        case Operacao::kConfirmaSemMov: {
            LinhasServicoRps::AcaoDetalhe acao;
            Status s = Confirma(c.operacao == Operacao::kConfirma ? "5" : "2", &acao);
            feito = s.ok() && acao == LinhasServicoRps::AcaoDetalhe::kFechaDetalhe;
            mensagem = s.message();
            if (!feito) {
                EXPECT_EQ(acao, LinhasServicoRps::AcaoDetalhe::kPermanece);
                EXPECT_GT(linhas_->linhas()->ChangeCount(), 0u);  // the change is still pending
            }
            break;
        }
        case Operacao::kCancela:
        case Operacao::kCancela019: {
            ui_.respostas = {true};
            const auto r = cancelamento_->CancelaDaLista("8", "", [] { return Status::OK(); });
            feito = r == CancelamentoRps::Resultado::kCancelada;
            if (!feito) {
                ASSERT_EQ(ui_.falas.size(), 2u);
                mensagem = ui_.falas[1].texto;
                EXPECT_TRUE(transmissor_.chamadas.empty());  // not asked to cancel what was not cancelled
                EXPECT_EQ(estado_.cancelamentos, 0);
            }
            break;
        }
        case Operacao::kReescreve: {
            Status s = estoque_->IBDSinfServAfterPost(4);
            feito = s.ok();
            mensagem = s.message();
            break;
        }
    }

    if (c.recusa != nullptr) {
        EXPECT_FALSE(feito);
        EXPECT_NE(mensagem.find(c.recusa), std::string::npos) << mensagem;
        if (c.operacao != Operacao::kReescreve)
            EXPECT_NE(mensagem.find("Nada foi gravado."), std::string::npos) << mensagem;
        const auto depois = Arquivos(dir_.path());
        for (const auto& [nome, bytes] : antes) EXPECT_TRUE(depois.at(nome) == bytes) << nome << " mudou";
    } else {
        EXPECT_TRUE(feito) << mensagem;
        if (c.operacao == Operacao::kConfirma) {
            std::vector<std::string> codigos;
            for (const Registro& r : Le("MOVIM", "NO_REG=5 .AND. TIPO_REG=16", {"CODIGO_MOV"}))
                codigos.push_back(r.at("CODIGO_MOV"));
            EXPECT_EQ(codigos, c.novos);
        }
    }
    // No CODIGO_MOV is ever held by two live movements of RPS.
    std::map<std::string, int> vistos;
    for (const Registro& r : Le("MOVIM", "TIPO_REG=16", {"CODIGO_MOV"})) ++vistos[r.at("CODIGO_MOV")];
    for (const auto& [codigo, vezes] : vistos) EXPECT_EQ(vezes, 1) << "'" << codigo << "'";
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "COBRANCA"});
}

const char* const kEsgotada = "A numeração dos movimentos de estoque da empresa (MOVIM.CODIGO_MOV) se esgotou";
const char* const kNaoNumero = "que não é um número";

INSTANTIATE_TEST_SUITE_P(
    Casos, NumeracaoMovimentos,
    ::testing::Values(
        CasoNumeracao{"ConfirmaUltimosTresNumeros", "999996", Operacao::kConfirma, nullptr,
                      {"999997", "999998", "999999"}},
        CasoNumeracao{"ConfirmaUmAlem", "999997", Operacao::kConfirma, kEsgotada, {}},
        CasoNumeracao{"ConfirmaDoisAlem", "999998", Operacao::kConfirma, kEsgotada, {}},
        CasoNumeracao{"ConfirmaNoFim", "999999", Operacao::kConfirma, kEsgotada, {}},
        CasoNumeracao{"ConfirmaUltimoNaoNumero", "  ABC", Operacao::kConfirma, kNaoNumero, {}},
        CasoNumeracao{"ConfirmaUltimoEmBranco", "", Operacao::kConfirma, kNaoNumero, {}},
        CasoNumeracao{"ConfirmaUltimoNegativo", "    -5", Operacao::kConfirma, kNaoNumero, {}},
        // An RPS without movements gets none: it needs no number...
        CasoNumeracao{"ConfirmaSemMovimentosNoFim", "999999", Operacao::kConfirmaSemMov, nullptr, {}},
        // ...but a last number that is no number is told all the same.
        CasoNumeracao{"ConfirmaSemMovimentosUltimoNaoNumero", "  ABC", Operacao::kConfirmaSemMov, kNaoNumero, {}},
        CasoNumeracao{"ReescreveSemMovimentosUltimoNaoNumero", "  ABC", Operacao::kReescreve, kNaoNumero, {}},
        // A cancellation appends no movement: it needs no number.
        CasoNumeracao{"CancelaNoFim", "999999", Operacao::kCancela, nullptr, {}},
        CasoNumeracao{"Cancela019NoFim", "999999", Operacao::kCancela019, nullptr, {}},
        CasoNumeracao{"CancelaUltimoNaoNumero", "  ABC", Operacao::kCancela, kNaoNumero, {}},
        CasoNumeracao{"Cancela019UltimoNaoNumero", "  ABC", Operacao::kCancela019, kNaoNumero, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace zv::test
