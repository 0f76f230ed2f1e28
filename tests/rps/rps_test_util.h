// Shared pieces of the RPS adjustment tests: a copy of the fixture company,
// scripted answers for the user-interface port, a recording transmitter, a
// fixed clock, and small readers of the tables.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rps/cancelamento_rps.h"
#include "rps/contexto_ajuste.h"
#include "rps/linhas_servico.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"
#include "rps/pesquisa_rps.h"
#include "tests/testutil.h"

namespace zv::test {

struct Fala {
    std::string tipo;  // "pergunta", "mensagem", "alerta"
    std::string titulo;
    std::string texto;
    IconeMensagem icone = IconeMensagem::kNenhum;
    int velocidade = 0, espera = 0;
};

// Answers questions from a script (an unscripted question fails the test)
// and records everything said.
class UiRoteirizada : public InterfaceUsuario {
public:
    std::deque<bool> respostas;
    std::vector<Fala> falas;

    bool Pergunta(const std::string& titulo, const std::string& texto) override;
    void Mensagem(const std::string& titulo, const std::string& texto, IconeMensagem icone) override;
    void Alerta(const std::string& titulo, const std::string& texto, int velocidade, int espera) override;
    // Texts said, in order.
    std::vector<std::string> Textos() const;
};

class TransmissorGravado : public TransmissorNFSe {
public:
    std::vector<std::string> chamadas;
    void Cancela(const std::string& no_reg) override { chamadas.push_back(no_reg); }
};

class RelogioFixo : public Relogio {
public:
    explicit RelogioFixo(Date d) : hoje(d) {}
    Date Hoje() override { return hoje; }
    Date hoje;
};

// One record's fields as text (Table::GetText forms), plus "recno".
using Registro = std::map<std::string, std::string>;

// Every file of the company folder, by name, with its bytes.
std::map<std::string, std::string> Arquivos(const std::filesystem::path& pasta);

// A writable copy of FIRMA1 with the adjustment classes wired to fakes.
class EmpresaTeste : public ::testing::Test {
protected:
    void SetUp() override;

    // Sets DADOSSIS.TIPONF of the copy.
    void DefineTipoNF(const std::string& tiponf);
    // Live records of `tabela` visible under `filtro` ("" for all), with
    // `campos`, in physical order.
    std::vector<Registro> Le(const std::string& tabela, const std::string& filtro,
                             const std::vector<std::string>& campos);
    size_t Conta(const std::string& tabela, const std::string& filtro);
    // Changes record `recno` of `tabela` (field -> text).
    void Altera(const std::string& tabela, uint32_t recno, const std::map<std::string, std::string>& campos);
    // Marks record `recno` of `tabela` deleted.
    void Apaga(const std::string& tabela, uint32_t recno);
    // Appends a record to `tabela` (field -> text); returns its number.
    uint32_t Inclui(const std::string& tabela, const std::map<std::string, std::string>& campos);
    // Every index of `tabela` checked against its records.
    void VerificaIndices(const std::vector<std::string>& tabelas);

    TempDir dir_;
    UiRoteirizada ui_;
    TransmissorGravado transmissor_;
    RelogioFixo relogio_{Date::FromYmd(2026, 3, 5)};
    EstadoAjusteRps estado_;
    ContextoAjuste ctx_;
    std::unique_ptr<PostagemEstoque> estoque_;
    std::unique_ptr<CancelamentoRps> cancelamento_;
};

}  // namespace zv::test
