// zaverovod-estresse: a worker process for the reliability tests. It writes
// to a company folder through the same table component and RPS logic
// classes that the program uses, without windows, and reports on stdout,
// one flushed line each, every change whose post has returned; the tests
// run several at once, or kill one with SIGKILL at a random moment, and
// check the folder afterwards.
//
//   incluir PASTA QUANTOS MARCA [PAUSA_US]
//       appends QUANTOS records to MOVIM (all five index files open);
//       after each post: "ok inc RECNO SERIAL 0", then a pause of up to
//       PAUSA_US microseconds (default 0), as a user's program pauses
//       between records: without it, one process retakes the header lock
//       before a waiting one polls again, and the appends barely interleave
//   misto PASTA QUANTOS MARCA SEMENTE
//       QUANTOS random changes (0: until killed) to MOVIM: appends, edits
//       that move the record's key in every tag, and deletions of the
//       worker's own records. Before each: "vai inc SERIAL 0", "vai alt
//       RECNO SERIAL VERSAO", "vai exc RECNO SERIAL"; after its post
//       returned: the same line starting with "ok" (an append gives its
//       record number then: "ok inc RECNO SERIAL 0").
//   buscar PASTA LIMITE
//       until stdin ends, seeks records 1..LIMITE of MOVIM (records no one
//       changes meanwhile) by their own key in each of the five tags, while
//       other processes write; "ok buscas N" at the end, or "falhou TAG
//       RECNO: text" at the first record a seek does not find
//   travar PASTA TABELA RECNO
//       holds the lock of record RECNO of TABELA (0: the header lock that
//       appends take; for an index file NAME.CDX, its update lock), says
//       "travado", and keeps it until stdin ends
//   cancelar PASTA NO_REG...
//       cancels each RPS as the Delete key on the RPS list does (every
//       question answered Yes): "cancelada NO_REG" or "falhou NO_REG: text"
//   ajustar PASTA NO_REG...
//       opens each RPS's lines, gives line j (0-based) quantity j + 2, unit
//       value NO_REG + j + 0.5 and no discount, and confirms:
//       "ajustada NO_REG LINHAS" or "falhou NO_REG: text"
//
// zaverovod-estresse-parada is this worker with its appends stopped between
// the record and the raised count until it is killed (parada_escrita.cpp).
//
// The structure of MOVIM's worker records is in movimento_estresse.h.
// Exit status: 0 done, 1 a change failed (message on stderr), 2 bad
// command line.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/cdx/cdx_cursor.h"
#include "data/cdx/cdx_file.h"
#include "data/platform/path.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "rps/cancelamento_rps.h"
#include "rps/contexto_ajuste.h"
#include "rps/estado_ajuste.h"
#include "rps/linhas_servico.h"
#include "rps/pesquisa_rps.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"
#include "rps/tabelas_rps.h"
#include "tools/estresse/movimento_estresse.h"

namespace zv::estresse {
namespace {

void Diz(const std::string& linha) {
    std::fputs((linha + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int Falha(const std::string& onde, const Status& s) {
    std::cerr << "zaverovod-estresse: " << onde << ": " << s.message() << std::endl;
    return 1;
}

Status AbreMovim(const std::string& pasta, std::unique_ptr<Table>* t) {
    TableOptions o;
    o.fields = CamposMovim();
    o.index_files = IndexFilesFor("MOVIM");
    return Table::Open(pasta, "MOVIM", o, t);
}

bool LeNumero(const char* texto, unsigned long* out) {
    char* fim = nullptr;
    *out = std::strtoul(texto, &fim, 10);
    return fim != texto && *fim == '\0';
}

Status Inclui(Table* t, char marca, uint32_t serial, uint32_t* recno) {
    ZV_RETURN_IF_ERROR(t->Append());
    Status s = PreencheMovimento(t, marca, serial, 0);
    if (s.ok()) s = t->Post();
    if (!s.ok()) {
        t->Cancel();
        return s;
    }
    *recno = t->RecNo();
    return Status::OK();
}

int Incluir(const std::string& pasta, unsigned long quantos, char marca, unsigned long pausa_us) {
    std::mt19937 sorte(static_cast<uint32_t>(marca));
    std::unique_ptr<Table> t;
    Status s = AbreMovim(pasta, &t);
    if (!s.ok()) return Falha("MOVIM", s);
    for (uint32_t serial = 1; serial <= quantos; ++serial) {
        uint32_t recno = 0;
        s = Inclui(t.get(), marca, serial, &recno);
        if (!s.ok()) return Falha("inclusão " + std::to_string(serial), s);
        Diz("ok inc " + std::to_string(recno) + " " + std::to_string(serial) + " 0");
        if (pausa_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(sorte() % pausa_us));
    }
    return 0;
}

struct Proprio {
    uint32_t recno;
    uint32_t serial;
    uint32_t versao;
};

int Misto(const std::string& pasta, unsigned long quantos, char marca, unsigned long semente) {
    std::unique_ptr<Table> t;
    Status s = AbreMovim(pasta, &t);
    if (!s.ok()) return Falha("MOVIM", s);
    std::mt19937 sorte(static_cast<uint32_t>(semente));
    std::vector<Proprio> vivos;
    uint32_t proximo = 1;
    for (unsigned long feitos = 0; quantos == 0 || feitos < quantos; ++feitos) {
        const unsigned dado = sorte() % 100;
        if (vivos.empty() || dado < 45) {
            if (proximo > 99999) break;
            const uint32_t serial = proximo++;
            Diz("vai inc " + std::to_string(serial) + " 0");
            uint32_t recno = 0;
            s = Inclui(t.get(), marca, serial, &recno);
            if (!s.ok()) return Falha("inclusão " + std::to_string(serial), s);
            vivos.push_back({recno, serial, 0});
            Diz("ok inc " + std::to_string(recno) + " " + std::to_string(serial) + " 0");
            continue;
        }
        const size_t qual = sorte() % vivos.size();
        Proprio& p = vivos[qual];
        const std::string nome = std::to_string(p.recno) + " " + std::to_string(p.serial);
        s = t->Go(p.recno);
        if (!s.ok()) return Falha("registro " + std::to_string(p.recno), s);
        if (dado < 85) {
            const uint32_t versao = p.versao + 1;
            Diz("vai alt " + nome + " " + std::to_string(versao));
            s = t->Edit();
            if (s.ok()) s = PreencheMovimento(t.get(), marca, p.serial, versao);
            if (s.ok()) s = t->Post();
            if (!s.ok()) {
                t->Cancel();
                return Falha("alteração " + nome, s);
            }
            p.versao = versao;
            Diz("ok alt " + nome + " " + std::to_string(versao));
        } else {
            Diz("vai exc " + nome);
            s = t->Delete();
            if (!s.ok()) return Falha("exclusão " + nome, s);
            Diz("ok exc " + nome);
            vivos.erase(vivos.begin() + static_cast<std::ptrdiff_t>(qual));
        }
    }
    return 0;
}

int Buscar(const std::string& pasta, unsigned long limite) {
    std::unique_ptr<Table> t;
    Status s = AbreMovim(pasta, &t);
    if (!s.ok()) return Falha("MOVIM", s);
    if (t->indexes() == nullptr) return Falha("MOVIM", Status::NotFound("MOVIM sem índices"));
    std::mt19937 sorte(7);
    std::vector<char> registro(t->dbf()->record_length());
    std::string chave;
    unsigned long buscas = 0;
    for (;;) {
        pollfd entrada{0, POLLIN, 0};
        if (buscas % 64 == 0 && poll(&entrada, 1, 0) > 0) {
            char c;
            if (read(0, &c, 1) <= 0) break;
        }
        const auto r = static_cast<uint32_t>(1 + sorte() % limite);
        s = t->dbf()->ReadRecord(r, registro.data());
        if (!s.ok()) return Falha("registro " + std::to_string(r), s);
        for (TableIndexes::Tag& tag : t->indexes()->tags()) {
            if (!t->indexes()->KeyOf(tag, RecordView{registro.data(), r}, &chave)) continue;
            CdxCursor cursor(tag.tag.get());
            s = cursor.SeekEntry(chave, r);
            ++buscas;
            if (!s.ok()) {
                Diz("falhou " + tag.info.name + " " + std::to_string(r) + ": " + s.message());
                return 1;
            }
        }
    }
    Diz("ok buscas " + std::to_string(buscas));
    return 0;
}

int Travar(const std::string& pasta, const std::string& tabela, unsigned long recno) {
    const auto numero = static_cast<uint32_t>(recno);
    if (tabela.size() > 4 && (tabela.substr(tabela.size() - 4) == ".cdx" || tabela.substr(tabela.size() - 4) == ".CDX")) {
        // An index file, held as a writer holds it while its pages change.
        std::unique_ptr<CdxFile> cdx;
        Status s = CdxFile::Open(JoinPath(pasta, tabela), &cdx);
        if (s.ok()) s = cdx->BeginUpdate(DefaultLockWaitMs());
        if (!s.ok()) return Falha(tabela, s);
        Diz("travado");
        std::string linha;
        while (std::getline(std::cin, linha)) {
        }
        return cdx->EndUpdate().ok() ? 0 : 1;
    }
    std::unique_ptr<Table> t;
    Status s = Table::Open(pasta, tabela, TableOptions(), &t);
    if (s.ok()) s = numero == 0 ? t->dbf()->LockHeader(DefaultLockWaitMs())
                                : t->dbf()->LockRecord(numero, DefaultLockWaitMs());
    if (!s.ok()) return Falha(tabela, s);
    Diz("travado");
    std::string linha;
    while (std::getline(std::cin, linha)) {
    }
    if (numero == 0)
        t->dbf()->UnlockHeader();
    else
        t->dbf()->UnlockRecord(numero);
    return 0;
}

// Every question answered Yes; whatever the logic tells the operator is
// kept, so that a failure shown in a message box reaches the report.
class UiSempreSim : public InterfaceUsuario {
public:
    bool Pergunta(const std::string&, const std::string&) override { return true; }
    void Mensagem(const std::string&, const std::string& texto, IconeMensagem) override {
        mensagens += (mensagens.empty() ? "" : " | ") + texto;
    }
    void Alerta(const std::string&, const std::string&, int, int) override {}
    std::string mensagens;
};

class SemTransmissor : public TransmissorNFSe {
public:
    void Cancela(const std::string&) override {}
};

// The adjustment window's surroundings, without the window.
struct Janela {
    explicit Janela(const std::string& pasta) {
        ctx.pasta = pasta;
        // No renumbering: it would move another RPS's records.
        ctx.total_registros_rps = 0;
        ctx.ui = &ui;
        ctx.transmissor = &transmissor;
        ctx.relogio = &relogio;
        ctx.estado = &estado;
    }
    UiSempreSim ui;
    SemTransmissor transmissor;
    RelogioSistema relogio;
    EstadoAjusteRps estado;
    ContextoAjuste ctx;
};

// Puts the list on RPS `no_reg` as the range search does.
Status Seleciona(PesquisaRps* pesquisa, const std::string& no_reg, LinhaListaRps* linha) {
    ZV_RETURN_IF_ERROR(pesquisa->btnConsultaClick(no_reg));
    return LeLinhaListaRps(*pesquisa->lista(), linha);
}

int Cancelar(const std::string& pasta, const std::vector<std::string>& rps) {
    Janela j(pasta);
    PostagemEstoque estoque(pasta, &j.relogio);
    CancelamentoRps cancelamento(j.ctx, &estoque);
    PesquisaRps pesquisa(j.ctx);
    Status s = pesquisa.FormCreate();
    if (!s.ok()) return Falha("lista de RPS", s);
    int falhas = 0;
    for (const std::string& no_reg : rps) {
        LinhaListaRps linha;
        j.ui.mensagens.clear();
        s = Seleciona(&pesquisa, no_reg, &linha);
        CancelamentoRps::Resultado r = CancelamentoRps::Resultado::kFalhou;
        if (s.ok())
            r = cancelamento.CancelaDaLista(linha.no_reg, linha.nf_can, [&] { return pesquisa.Recarrega(); });
        if (s.ok() && r == CancelamentoRps::Resultado::kCancelada) {
            Diz("cancelada " + no_reg);
        } else {
            ++falhas;
            Diz("falhou " + no_reg + ": " + (s.ok() ? j.ui.mensagens : s.message()));
        }
    }
    return falhas == 0 ? 0 : 1;
}

Status Ajusta(Janela* j, PesquisaRps* pesquisa, LinhasServicoRps* linhas, const std::string& no_reg,
              size_t* quantas) {
    LinhaListaRps linha;
    ZV_RETURN_IF_ERROR(Seleciona(pesquisa, no_reg, &linha));
    double numero = 0;
    if (!LeNumeroRegistro(linha.no_reg, &numero)) return Status::InvalidArgument("NO_REG inválido");
    ZV_RETURN_IF_ERROR(linhas->DetalhaNFS(linha));
    *quantas = linhas->QuantidadeLinhas();
    for (size_t k = 0; k < *quantas; ++k) {
        LinhaPainel painel;
        LinhasServicoRps::AcaoTecla acao;
        ZV_RETURN_IF_ERROR(linhas->TeclaEnter(k, &painel, &acao));
        if (acao != LinhasServicoRps::AcaoTecla::kAbrePainel)
            return Status::InvalidArgument("linha " + std::to_string(k) + " recusada: " + j->ui.mensagens);
        painel.qtde = static_cast<double>(k) + 2;
        painel.valor = numero + static_cast<double>(k) + 0.5;
        painel.desconto = 0;
        CampoPainel foco;
        if (!linhas->btnGravaProdClick(painel, &foco))
            return Status::InvalidArgument("linha " + std::to_string(k) + " recusada: " + j->ui.mensagens);
    }
    LinhasServicoRps::AcaoDetalhe fim;
    ZV_RETURN_IF_ERROR(linhas->btnConfirmaClick(nullptr, &fim));
    if (fim != LinhasServicoRps::AcaoDetalhe::kFechaDetalhe || !j->ui.mensagens.empty())
        return Status::InvalidArgument("confirmação recusada: " + j->ui.mensagens);
    return Status::OK();
}

int Ajustar(const std::string& pasta, const std::vector<std::string>& rps) {
    Janela j(pasta);
    PostagemEstoque estoque(pasta, &j.relogio);
    CancelamentoRps cancelamento(j.ctx, &estoque);
    LinhasServicoRps linhas(j.ctx, &cancelamento, &estoque);
    PesquisaRps pesquisa(j.ctx);
    Status s = pesquisa.FormCreate();
    if (!s.ok()) return Falha("lista de RPS", s);
    int falhas = 0;
    for (const std::string& no_reg : rps) {
        j.ui.mensagens.clear();
        size_t quantas = 0;
        s = Ajusta(&j, &pesquisa, &linhas, no_reg, &quantas);
        if (s.ok()) {
            Diz("ajustada " + no_reg + " " + std::to_string(quantas));
        } else {
            ++falhas;
            Diz("falhou " + no_reg + ": " + s.message());
        }
    }
    return falhas == 0 ? 0 : 1;
}

int Uso() {
    std::cerr << "Uso:\n"
                 "  zaverovod-estresse incluir PASTA QUANTOS MARCA [PAUSA_US]\n"
                 "  zaverovod-estresse misto PASTA QUANTOS MARCA SEMENTE\n"
                 "  zaverovod-estresse buscar PASTA LIMITE\n"
                 "  zaverovod-estresse travar PASTA TABELA REGISTRO\n"
                 "  zaverovod-estresse cancelar PASTA NO_REG...\n"
                 "  zaverovod-estresse ajustar PASTA NO_REG...\n"
                 "MARCA: uma letra de A a Z.\n";
    return 2;
}

bool LeMarca(const std::string& texto, char* marca) {
    if (texto.size() != 1 || texto[0] < 'A' || texto[0] > 'Z') return false;
    *marca = texto[0];
    return true;
}

}  // namespace
}  // namespace zv::estresse

int main(int argc, char** argv) {
    using namespace zv::estresse;
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() < 2) return Uso();
    const std::string& comando = a[0];
    const std::string& pasta = a[1];
    unsigned long n = 0, semente = 0;
    char marca = 0;
    unsigned long pausa = 0;
    if (comando == "incluir" && (a.size() == 4 || (a.size() == 5 && LeNumero(a[4].c_str(), &pausa))) &&
        LeNumero(a[2].c_str(), &n) && LeMarca(a[3], &marca))
        return Incluir(pasta, n, marca, pausa);
    if (comando == "misto" && a.size() == 5 && LeNumero(a[2].c_str(), &n) && LeMarca(a[3], &marca) &&
        LeNumero(a[4].c_str(), &semente))
        return Misto(pasta, n, marca, semente);
    if (comando == "buscar" && a.size() == 3 && LeNumero(a[2].c_str(), &n) && n > 0) return Buscar(pasta, n);
    if (comando == "travar" && a.size() == 4 && LeNumero(a[3].c_str(), &n))
        return Travar(pasta, a[2], n);
    if (comando == "cancelar" && a.size() >= 3)
        return Cancelar(pasta, std::vector<std::string>(a.begin() + 2, a.end()));
    if (comando == "ajustar" && a.size() >= 3)
        return Ajustar(pasta, std::vector<std::string>(a.begin() + 2, a.end()));
    return Uso();
}
