#include "tests/rps/rps_test_util.h"

#include <sstream>

#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tools/dbf/commands.h"

namespace zv::test {

std::map<std::string, std::string> Arquivos(const std::filesystem::path& pasta) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

bool UiRoteirizada::Pergunta(const std::string& titulo, const std::string& texto) {
    falas.push_back({"pergunta", titulo, texto});
    if (respostas.empty()) {
        ADD_FAILURE() << "pergunta sem resposta no roteiro: " << texto;
        return false;
    }
    bool r = respostas.front();
    respostas.pop_front();
    return r;
}

void UiRoteirizada::Mensagem(const std::string& titulo, const std::string& texto, IconeMensagem icone) {
    falas.push_back({"mensagem", titulo, texto, icone});
}

void UiRoteirizada::Alerta(const std::string& titulo, const std::string& texto, int velocidade, int espera) {
    falas.push_back({"alerta", titulo, texto, IconeMensagem::kNenhum, velocidade, espera});
}

std::vector<std::string> UiRoteirizada::Textos() const {
    std::vector<std::string> out;
    for (const Fala& f : falas) out.push_back(f.texto);
    return out;
}

void EmpresaTeste::SetUp() {
    dir_.CopyAllFixtures();
    ctx_.pasta = dir_.str();
    ctx_.total_registros_rps = 15;
    ctx_.emite_nfse = true;
    ctx_.ui = &ui_;
    ctx_.transmissor = &transmissor_;
    ctx_.relogio = &relogio_;
    ctx_.estado = &estado_;
    estoque_ = std::make_unique<PostagemEstoque>(ctx_.pasta, &relogio_);
    cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
}

namespace {

std::unique_ptr<Table> Abre(const std::string& pasta, const std::string& tabela) {
    TableOptions o;
    o.index_files = IndexFilesFor(tabela);
    std::unique_ptr<Table> t;
    Status s = Table::Open(pasta, tabela, o, &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

void Grava(Table* t, const std::map<std::string, std::string>& campos) {
    for (const auto& [campo, valor] : campos) {
        Status s = t->SetText(campo, valor);
        ASSERT_TRUE(s.ok()) << campo << ": " << s.message();
    }
    Status s = t->Post();
    ASSERT_TRUE(s.ok()) << s.message();
}

}  // namespace

void EmpresaTeste::DefineTipoNF(const std::string& tiponf) { Altera("DADOSSIS", 1, {{"TIPONF", tiponf}}); }

std::vector<Registro> EmpresaTeste::Le(const std::string& tabela, const std::string& filtro,
                                       const std::vector<std::string>& campos) {
    std::vector<Registro> out;
    auto t = Abre(ctx_.pasta, tabela);
    if (!t) return out;
    if (!filtro.empty()) {
        EXPECT_TRUE(t->SetFilter(filtro).ok()) << filtro;
        EXPECT_TRUE(t->SetFiltered(true).ok());
    }
    EXPECT_TRUE(t->First().ok());
    for (; !t->Eof(); t->Next()) {
        Registro r;
        r["recno"] = std::to_string(t->RecNo());
        for (const std::string& c : campos) {
            std::string v;
            EXPECT_TRUE(t->GetText(c, &v).ok()) << c;
            r[c] = v;
        }
        out.push_back(r);
    }
    return out;
}

size_t EmpresaTeste::Conta(const std::string& tabela, const std::string& filtro) {
    return Le(tabela, filtro, {}).size();
}

void EmpresaTeste::Altera(const std::string& tabela, uint32_t recno,
                          const std::map<std::string, std::string>& campos) {
    auto t = Abre(ctx_.pasta, tabela);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Go(recno).ok());
    ASSERT_TRUE(t->Edit().ok());
    Grava(t.get(), campos);
}

void EmpresaTeste::Apaga(const std::string& tabela, uint32_t recno) {
    auto t = Abre(ctx_.pasta, tabela);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Go(recno).ok());
    ASSERT_TRUE(t->Delete().ok());
}

uint32_t EmpresaTeste::Inclui(const std::string& tabela, const std::map<std::string, std::string>& campos) {
    auto t = Abre(ctx_.pasta, tabela);
    if (!t) return 0;
    EXPECT_TRUE(t->Append().ok());
    Grava(t.get(), campos);
    return t->RecNo();
}

void EmpresaTeste::VerificaIndices(const std::vector<std::string>& tabelas) {
    for (const std::string& tabela : tabelas) {
        std::ostringstream out;
        Status s = VerifyIndexes(ctx_.pasta, tabela, out);
        EXPECT_TRUE(s.ok()) << tabela << ": " << s.message() << "\n" << out.str();
    }
}

}  // namespace zv::test
