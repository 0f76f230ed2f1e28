// rps_bench PASTA [VEZES]
//
// The RPS adjustment's two writing operations on a company folder made by
// zaverovod-demo, each beside a plain read of the bytes of the files it
// touches (tables and their index files), in the same run:
//
//   cancelamento   cancelling one RPS (apagaRegistro: lines, movements,
//                  receivables, collections, NF_CAN and the stock posting)
//   confirmacao    btnConfirmaClick on an RPS of 5 lines whose quantities
//                  were changed in the panel: the lines written, the total
//                  saved, the movements rewritten
//
// THE FOLDER IS CHANGED: run it on a copy. Each repetition works on another
// RPS. The lines ("medida ...") at the end are for tools/bench.sh:
// processor time of this thread in milliseconds, ours and the plain
// read's, medians over the repetitions.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/platform/file.h"
#include "data/platform/path.h"
#include "data/table/catalog.h"
#include "rps/cancelamento_rps.h"
#include "rps/linhas_servico.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"

namespace {

using Clock = std::chrono::steady_clock;

void Die(const std::string& what) {
    std::fprintf(stderr, "rps_bench: %s\n", what.c_str());
    std::exit(1);
}

void Check(const zv::Status& s, const char* what) {
    if (!s.ok()) Die(std::string(what) + ": " + s.message());
}

// Processor time of this thread (user and system), in milliseconds: on a
// shared machine it leaves out the waits for a core.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Says yes to every question, keeps no record of what is said.
class UiSim : public zv::InterfaceUsuario {
public:
    bool Pergunta(const std::string&, const std::string&) override { return true; }
    void Mensagem(const std::string& t, const std::string& texto, zv::IconeMensagem) override {
        std::fprintf(stderr, "mensagem: %s: %s\n", t.c_str(), texto.c_str());
    }
    void Alerta(const std::string&, const std::string&, int, int) override {}
};

class SemTransmissor : public zv::TransmissorNFSe {
public:
    void Cancela(const std::string&) override {}
};

class RelogioFixo : public zv::Relogio {
public:
    zv::Date Hoje() override { return zv::Date::FromYmd(2026, 3, 31); }
};

// The table's file, its structural CDX and every index file the program
// opens with it, as they are named in `folder`.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& table) {
    namespace fs = std::filesystem;
    std::vector<std::string> wanted = zv::IndexFilesFor(table);
    wanted.push_back(table + ".DBF");
    wanted.push_back(table + ".CDX");
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) out.push_back(entry.path().string());
    }
    return out;
}

// Reads every byte of `files` in 64 KiB preads; returns the byte count.
uint64_t PlainRead(const std::vector<std::string>& files) {
    static std::vector<char> buf(1 << 16);
    uint64_t total = 0;
    for (const std::string& path : files) {
        std::unique_ptr<zv::File> f;
        Check(zv::File::Open(path, zv::File::Mode::kReadOnly, path, &f), "open");
        uint64_t size = 0;
        Check(f->Size(&size), "size");
        for (uint64_t at = 0; at < size; at += buf.size()) {
            size_t got = 0;
            Check(f->ReadAt(at, buf.size(), buf.data(), &got), "read");
            total += got;
        }
    }
    return total;
}

struct Rps {
    uint32_t no_reg = 0;
    std::string nf_can, nfes;
    int lines = 0;
};

// Live RPS that are neither cancelled nor authorised, with their live
// line counts.
std::vector<Rps> Candidates(const std::string& folder) {
    std::unique_ptr<zv::DbfFile> ser, nsv;
    Check(zv::DbfFile::OpenReadOnly(zv::JoinPath(folder, "SINFSERV.dbf"), &ser), "SINFSERV");
    Check(zv::DbfFile::OpenReadOnly(zv::JoinPath(folder, "SISERNSV.dbf"), &nsv), "SISERNSV");
    auto field = [](const zv::DbfFile& f, const char* name) {
        for (const auto& d : f.fields())
            if (d.name == name) return d;
        Die(std::string("campo ") + name);
        return f.fields()[0];
    };
    const auto no = field(*ser, "NO_REG"), can = field(*ser, "NF_CAN"), nfes = field(*ser, "NFES");
    const auto line_no = field(*nsv, "NO_REG");
    std::map<uint32_t, int> lines;
    std::vector<char> rec(nsv->record_length());
    for (uint32_t r = 1; r <= nsv->record_count(); ++r) {
        Check(nsv->ReadRecord(r, rec.data()), "SISERNSV");
        if (rec[0] == '*') continue;
        double v = 0;
        zv::ParseDbfNumber(std::string_view(rec.data() + line_no.offset, line_no.length), &v);
        ++lines[uint32_t(v)];
    }
    std::vector<Rps> out;
    rec.resize(ser->record_length());
    for (uint32_t r = 1; r <= ser->record_count(); ++r) {
        Check(ser->ReadRecord(r, rec.data()), "SINFSERV");
        if (rec[0] == '*') continue;
        Rps x;
        double v = 0;
        zv::ParseDbfNumber(std::string_view(rec.data() + no.offset, no.length), &v);
        x.no_reg = uint32_t(v);
        x.nf_can = std::string(zv::RightTrimmed(std::string_view(rec.data() + can.offset, can.length)));
        x.nfes = std::string(zv::RightTrimmed(std::string_view(rec.data() + nfes.offset, nfes.length)));
        if (x.nf_can == "S" || x.nfes == "H" || x.nfes == "P") continue;
        auto it = lines.find(x.no_reg);
        x.lines = it == lines.end() ? 0 : it->second;
        out.push_back(x);
    }
    return out;
}

// Every n-th element, `count` of them, spread over `v`.
std::vector<Rps> Spread(const std::vector<Rps>& v, size_t count) {
    std::vector<Rps> out;
    if (v.empty()) return out;
    for (size_t i = 0; i < count && i < v.size(); ++i) out.push_back(v[(i * 7919 + v.size() / 3) % v.size()]);
    std::sort(out.begin(), out.end(), [](const Rps& a, const Rps& b) { return a.no_reg < b.no_reg; });
    out.erase(std::unique(out.begin(), out.end(), [](const Rps& a, const Rps& b) { return a.no_reg == b.no_reg; }),
              out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Die("uso: rps_bench PASTA [VEZES]   (a pasta é alterada: use uma cópia)");
    const std::string folder = argv[1];
    const size_t times = argc > 2 ? size_t(std::max(1, std::atoi(argv[2]))) : 7;

    UiSim ui;
    SemTransmissor transmissor;
    RelogioFixo relogio;
    zv::EstadoAjusteRps estado;
    zv::ContextoAjuste ctx;
    ctx.pasta = folder;
    ctx.total_registros_rps = 0;
    ctx.emite_nfse = false;
    ctx.ui = &ui;
    ctx.transmissor = &transmissor;
    ctx.relogio = &relogio;
    ctx.estado = &estado;
    zv::PostagemEstoque estoque(folder, &relogio);
    zv::CancelamentoRps cancelamento(ctx, &estoque);

    const std::vector<Rps> all = Candidates(folder);
    std::vector<Rps> five;
    for (const Rps& r : all)
        if (r.lines == 5) five.push_back(r);
    if (five.size() < times) Die("poucas RPS de 5 itens");
    const std::vector<Rps> to_confirm = Spread(five, times);
    std::vector<Rps> rest;
    for (const Rps& r : all)
        if (!std::binary_search(to_confirm.begin(), to_confirm.end(), r,
                                [](const Rps& a, const Rps& b) { return a.no_reg < b.no_reg; }))
            rest.push_back(r);
    const std::vector<Rps> to_cancel = Spread(rest, times);

    std::vector<std::string> cancel_files, confirm_files;
    for (const char* t : {"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "COBRANCA"})
        for (const std::string& f : FilesOf(folder, t)) cancel_files.push_back(f);
    for (const char* t : {"SINFSERV", "SISERNSV", "MOVIM"})
        for (const std::string& f : FilesOf(folder, t)) confirm_files.push_back(f);
    PlainRead(cancel_files);  // both sides start from the page cache

    std::vector<double> cancel_ms, cancel_read_ms, cancel_cpu, cancel_read_cpu;
    for (const Rps& r : to_cancel) {
        auto a = Clock::now();
        const double ca = CpuMs();
        bool found = false;
        Check(cancelamento.apagaRegistro(std::to_string(r.no_reg), &found), "cancelamento");
        auto b = Clock::now();
        const double cb = CpuMs();
        PlainRead(cancel_files);
        auto c = Clock::now();
        if (!found) Die("RPS não encontrada: " + std::to_string(r.no_reg));
        cancel_ms.push_back(Ms(a, b));
        cancel_read_ms.push_back(Ms(b, c));
        cancel_cpu.push_back(cb - ca);
        cancel_read_cpu.push_back(CpuMs() - cb);
    }

    // Where a cancellation's time goes: each table's pass and the stock
    // posting alone, on RPS not cancelled above (nothing else is done to
    // them, so they stay consistent).
    {
        std::vector<double> part[5];
        const std::vector<Rps> more = Spread(rest, times * 3);
        size_t done = 0;
        for (const Rps& r : more) {
            if (std::binary_search(to_cancel.begin(), to_cancel.end(), r,
                                   [](const Rps& a, const Rps& b) { return a.no_reg < b.no_reg; }))
                continue;
            if (++done > 3) break;
            const zv::TabelaRelacionada tabelas[] = {zv::TabelaRelacionada::kSisernsv, zv::TabelaRelacionada::kMovim,
                                                     zv::TabelaRelacionada::kSirbmov, zv::TabelaRelacionada::kCobranca};
            auto e = Clock::now();
            Check(estoque.IBDSinfServAfterPost(r.no_reg), "postagem");
            part[4].push_back(Ms(e, Clock::now()));
            for (int k = 0; k < 4; ++k) {
                auto a = Clock::now();
                Check(cancelamento.deletaGeral(tabelas[k], r.no_reg), "deletaGeral");
                part[k].push_back(Ms(a, Clock::now()));
            }
        }
        std::printf("partes (medianas, ms): SISERNSV %.2f, MOVIM %.2f, SIRBMOV %.2f, COBRANCA %.2f, "
                    "postagem de estoque %.2f\n",
                    Median(part[0]), Median(part[1]), Median(part[2]), Median(part[3]), Median(part[4]));
    }

    zv::LinhasServicoRps linhas(ctx, &cancelamento, &estoque);
    std::vector<double> confirm_ms, confirm_read_ms, open_ms, confirm_cpu, confirm_read_cpu;
    for (const Rps& r : to_confirm) {
        auto o = Clock::now();
        Check(linhas.DetalhaNFS({std::to_string(r.no_reg), "", r.nf_can, r.nfes}), "DetalhaNFS");
        open_ms.push_back(Ms(o, Clock::now()));
        if (linhas.QuantidadeLinhas() != 5) Die("RPS sem 5 itens: " + std::to_string(r.no_reg));
        for (size_t i = 0; i < 5; ++i) {
            zv::LinhaPainel p;
            zv::LinhasServicoRps::AcaoTecla acao;
            Check(linhas.TeclaEnter(i, &p, &acao), "Enter");
            if (acao != zv::LinhasServicoRps::AcaoTecla::kAbrePainel) Die("painel não abriu");
            p.qtde += 1;
            zv::CampoPainel foco;
            if (!linhas.btnGravaProdClick(p, &foco)) Die("linha recusada");
        }
        zv::LinhasServicoRps::AcaoDetalhe fim;
        auto a = Clock::now();
        const double ca = CpuMs();
        Check(linhas.btnConfirmaClick(nullptr, &fim), "confirmação");
        auto b = Clock::now();
        const double cb = CpuMs();
        PlainRead(confirm_files);
        auto c = Clock::now();
        confirm_ms.push_back(Ms(a, b));
        confirm_read_ms.push_back(Ms(b, c));
        confirm_cpu.push_back(cb - ca);
        confirm_read_cpu.push_back(CpuMs() - cb);
    }

    std::printf("cancelamento de 1 RPS:     %8.2f ms   leitura simples de %zu arquivos: %8.2f ms\n",
                Median(cancel_ms), cancel_files.size(), Median(cancel_read_ms));
    std::printf("confirmação de 5 itens:    %8.2f ms   leitura simples de %zu arquivos: %8.2f ms\n",
                Median(confirm_ms), confirm_files.size(), Median(confirm_read_ms));
    std::printf("abertura dos itens (primeira / mediana): %.2f / %.2f ms\n", open_ms.front(), Median(open_ms));
    std::printf("tempo de processador: cancelamento %.2f ms (leitura %.2f), confirmação %.2f ms (leitura %.2f)\n",
                Median(cancel_cpu), Median(cancel_read_cpu), Median(confirm_cpu), Median(confirm_read_cpu));
    std::printf("medida rps-cancelamento %.4f %.4f\n", Median(cancel_cpu), Median(cancel_read_cpu));
    std::printf("medida rps-confirmacao %.4f %.4f\n", Median(confirm_cpu), Median(confirm_read_cpu));
    return 0;
}
