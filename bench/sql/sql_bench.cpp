// sql_bench PASTA [BANCO.sqlite] [RODADAS] [SÓ]
//
// Times the program's three heaviest statements on a company folder (made
// by zaverovod-demo) with our engine and, in the same run, the equivalent
// statements with SQLite over the same rows, loaded once into BANCO (default
// /tmp/zv_sql_bench.sqlite, rebuilt when missing) with the equivalent
// indexes: SINFSERV(NO_REG), SISERNSV(NO_REG), ITEM(CODITEM),
// CLIENTES(CODIGO_CLI), SIRBMOV(NO_REG, TIPO_REG) — the tags our engine
// finds in the CDX files (SIRBNUM is STR(NO_REG,10)+STR(TIPO_REG,2)).
//
//   laser RPS          one record number (many different ones)
//   continuous form    a range of 50 record numbers, ORDER BY NO_REG
//   listing            one month of RPS, ORDER BY nf_can, vendedor, data_nf
//   instalments        the receivables of one RPS (run once per printed row)
//
// Our engine runs the exact texts the printing window builds
// (printing/instrucoes_notas.h); SQLite runs equivalent hand-written texts
// (|| for +, plain NO_REG comparisons, YYYYMMDD dates), and every statement
// must give the same number of rows on both sides.
//
// Both sides read every value of every row as text. Our engine opens the
// table and index files per statement; SQLite prepares each statement text
// on an open connection. Texts are stored in SQLite without trailing
// blanks (its = does not ignore them) and dates as YYYYMMDD.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/platform/path.h"
#include "data/sql/query.h"
#include "printing/instrucoes_notas.h"

namespace {

using Clock = std::chrono::steady_clock;

void Die(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) Die(std::string("sqlite: ") + err);
}

// Copies the live records of `table` into SQLite.
void LoadTable(sqlite3* db, const std::string& folder, const std::string& table) {
    std::unique_ptr<zv::DbfFile> dbf;
    zv::Status s = zv::DbfFile::OpenReadOnly(zv::JoinPath(folder, table + ".dbf"), &dbf);
    if (!s.ok()) Die(s.message());
    const auto& fields = dbf->fields();
    std::string create = "CREATE TABLE " + table + " (", insert = "INSERT INTO " + table + " VALUES (";
    for (size_t i = 0; i < fields.size(); ++i) {
        bool num = fields[i].type == 'N' || fields[i].type == 'F';
        create += (i ? ", " : "") + fields[i].name + (num ? " REAL" : " TEXT");
        insert += i ? ", ?" : "?";
    }
    Exec(db, create + ")");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
    std::vector<char> rec(dbf->record_length());
    for (uint32_t r = 1; r <= dbf->record_count(); ++r) {
        if (!dbf->ReadRecord(r, rec.data()).ok()) Die("leitura");
        if (rec[0] == '*') continue;
        for (size_t i = 0; i < fields.size(); ++i) {
            const zv::DbfField& f = fields[i];
            std::string_view raw(rec.data() + f.offset, f.length);
            if (f.type == 'N' || f.type == 'F') {
                double v = 0;
                zv::ParseDbfNumber(raw, &v);
                sqlite3_bind_double(st, int(i + 1), v);
            } else {
                std::string_view t = zv::RightTrimmed(raw);
                sqlite3_bind_text(st, int(i + 1), t.data(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) Die(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

sqlite3* OpenSqlite(const std::string& folder, const std::string& path) {
    bool fresh = !std::filesystem::exists(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Die("sqlite open");
    if (fresh) {
        std::fprintf(stderr, "carregando %s em %s...\n", folder.c_str(), path.c_str());
        Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        for (const char* t : {"SINFSERV", "SISERNSV", "ITEM", "CLIENTES", "SIESTCPG", "VENDEDOR", "TIPOMOV", "SIESTTRA",
                              "SIRBMOV"})
            LoadTable(db, folder, t);
        Exec(db, "CREATE INDEX SICODNSV ON SINFSERV(NO_REG); CREATE INDEX SICDSNSV ON SISERNSV(NO_REG);"
                 "CREATE INDEX CODITEM ON ITEM(CODITEM); CREATE INDEX CODIGO ON CLIENTES(CODIGO_CLI);"
                 "CREATE INDEX SIRBNUM ON SIRBMOV(NO_REG, TIPO_REG); COMMIT; ANALYZE");
    }
    return db;
}

// Runs `sql` on SQLite, reading every column of every row as text.
size_t RunSqlite(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
    size_t rows = 0, bytes = 0;
    int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            if (t) bytes += std::char_traits<char>::length(reinterpret_cast<const char*>(t));
        }
    }
    sqlite3_finalize(st);
    return rows + (bytes == 0 ? 0 : 0);
}

size_t RunOurs(const std::string& folder, const std::string& sql) {
    std::unique_ptr<zv::sql::ResultSet> rs;
    zv::Status s = zv::sql::ExecuteSql(folder, sql, {}, &rs);
    if (!s.ok()) Die(s.message());
    size_t bytes = 0;
    for (rs->First(); !rs->Eof(); rs->Next())
        for (size_t i = 0; i < rs->columns().size(); ++i) bytes += rs->TextOf(i, rs->CellAt(i)).size();
    return rs->RowCount() + (bytes == 0 ? 0 : 0);
}

// The printing window's own statements, for our engine.
std::string Built(const zv::Status& s, std::string text) {
    if (!s.ok()) Die(s.message());
    return text;
}

std::string OursLaser(int no_reg) {
    zv::EstadoNotasServicos e;
    e.pesquisa = zv::EstadoNotasServicos::kNumero;
    e.numero = std::to_string(no_reg);
    std::string out;
    zv::Status s = zv::SqlRelNotaServico(e, zv::ParametrosNotas{}, "SINF068", &out);
    return Built(s, out);
}

std::string OursForm(int first, int last) {
    zv::EstadoNotasServicos e;
    zv::ParametrosNotas p{};
    p[1] = std::to_string(first);
    p[2] = std::to_string(last);
    p[3] = "S";
    std::string out;
    zv::Status s = zv::SqlFormContinuo(e, p, &out);
    return Built(s, out);
}

std::string OursListing(int year, int month, int last_day) {
    zv::EstadoNotasServicos e;
    e.aba = zv::EstadoNotasServicos::kSintetico;
    e.pesquisa = zv::EstadoNotasServicos::kPeriodo;
    e.dataIni = zv::Date::FromYmd(year, month, 1);
    e.dataFim = zv::Date::FromYmd(year, month, last_day);
    e.agrupar = zv::EstadoNotasServicos::kVendedor;
    std::string out;
    zv::Status s = zv::SqlRelSintetico(e, &out);
    return Built(s, out);
}

std::string Laser(bool sqlite, int no_reg) {
    if (!sqlite) return OursLaser(no_reg);
    std::string cgc = sqlite ? "iif(trim(CGC_CLI) <> '', CGC_CLI, CPF_CLI)" : "iif(trim(CGC_CLI) <> '', CGC_CLI, CPF_CLI)";
    std::string sel = sqlite ? "SER.NO_REG = " + std::to_string(no_reg)
                             : "CAST(SER.NO_REG AS SQL_FLOAT) = cast( " + std::to_string(no_reg) + " as sql_FLOAT)";
    return "SELECT SER.no_reg numReg, SER.CODIGO_NF NO_REG, I.CODITEM, I.DESCRICAO, I.UNIDADE, NSV.QTDE, NSV.VALOR, COMPL, "
           "(NSV.VRDESCONTO + NSV.VRDES_PRO) DESCONTO, NSV.VR_TOTAL VrVendItem, VR_DESC, "
           "SER.DATA_NF, SER.VRTOTAL_NF, NOME_CLI, C.FANT_CLI, nf_can, " + cgc + " CGC_CLI, "
           "END_CLI, NRO_CLI, BAIRRO_CLI, CEP_CLI, CIDADE_CLI, ESTADO_CLI, EMAIL, CP.CODIGO_CPG, NOME_CPG, FONE_CLI "
           "FROM SINFSERV SER "
           "INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG "
           "INNER JOIN ITEM I ON I.CODITEM = NSV.CODIGO_NFP "
           "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF "
           "INNER JOIN SIESTCPG CP ON CP.CODIGO_CPG = SER.COD_CPG "
           "WHERE 1 = 1 and nf_can <> 'S' AND " + sel;
}

std::string Form(bool sqlite, int first, int last) {
    if (!sqlite) return OursForm(first, last);
    std::string cat = sqlite ? " || " : " + ";
    std::string sel = sqlite ? "SER.NO_REG BETWEEN " + std::to_string(first) + " AND " + std::to_string(last)
                             : "CAST(SER.NO_REG AS SQL_FLOAT) between cast( " + std::to_string(first) +
                                   " as sql_FLOAT) and cast( " + std::to_string(last) + " as sql_FLOAT)";
    return "SELECT CODIGO_NF, DESC_TM, SER.NO_REG, CODIGO_TM, C.CODIGO_CLI" + cat + "' - '" + cat + "C.NOME_CLI NOME_CLI, SER.VR_DESC, "
           "IIF(TRIM(CPF_CLI) = '', CGC_CLI, CPF_CLI) CNPJ_CPF, DATA_NF, DT_SAI, "
           "RTRIM(END_CLI)" + cat + "' - Nº '" + cat + "trim(NRO_CLI)" + cat + "' Compl :'" + cat + "COMPL_CLI END_CLI, BAIRRO_CLI, CEP_CLI, CIDADE_CLI, "
           "FONE_CLI" + cat + "' / '" + cat + "FAX_CLI FONE_FAX, "
           "ESTADO_CLI, INSEST_CLI, HORA, CODITEM, DESCRICAO, UNIDADE, QTDE, VALOR, "
           "(VRDESCONTO + VRDES_PRO) DESCONTO, VR_TOTAL, BASECAL_NF, VRISS_NF, "
           "NOME_TRA, PLACA_TRA, PLAUF_TRA, CGC_TRA, END_TRA, CIDADE_TRA, ESTADO_TRA, "
           "INSC_TRA, NSV.compl, PESO_LIQ PL, PESO_BRU PB, SER.VRTOTAL_NF, SER.VR_SERVICO, SER.VR_REFORMA, SER.VR_OUTROS, ser.obs OBS, "
           "SER.CFOP CFOP, TP.SOMA_FAT, nsv.vl_irrf, nsv.aliq_irrf "
           "FROM SINFSERV SER "
           "INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG "
           "INNER JOIN ITEM I ON I.CODITEM = NSV.CODIGO_NFP "
           "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF "
           "INNER JOIN TIPOMOV TP ON TP.CODIGO_TM = SER.NATOPER_NF "
           "INNER JOIN SIESTTRA TRA ON TRA.CODIGO_TRA = SER.CODTRANS "
           "WHERE nf_can <> 'S' AND " + sel + " order by ser.NO_REG";
}

std::string Listing(bool sqlite, int year, int month) {
    char a[16], b[16];
    int last = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
    if (!sqlite) return OursListing(year, month, last);
    if (sqlite) {
        std::snprintf(a, sizeof a, "%04d%02d01", year, month);
        std::snprintf(b, sizeof b, "%04d%02d%02d", year, month, last);
    } else {
        std::snprintf(a, sizeof a, "01/%02d/%04d", month, year);
        std::snprintf(b, sizeof b, "%02d/%02d/%04d", last, month, year);
    }
    std::string cat = sqlite ? " || " : " + ";
    return "select ser.codigo_nf no_reg, ser.data_nf, nf_can, "
           "c.codigo_cli" + cat + "' - '" + cat + "c.nome_cli cliente, v.codigo_ven" + cat + "' - '" + cat + "v.nome_ven vendedor, "
           "ser.vrtotal_nf from sinfserv ser "
           "inner join clientes c on c.codigo_cli = ser.codcli_nf "
           "inner join vendedor v on v.codigo_ven = ser.codvend "
           "where ser.data_nf between '" + std::string(a) + "' and '" + b + "' "
           "order by nf_can ,vendedor,ser.data_nf";
}

std::string Instalments(bool sqlite, int no_reg) {
    if (!sqlite) return zv::SqlDuplicatasLaser(no_reg);
    std::string sel = "SER.NO_REG = " + std::to_string(no_reg);
    return "select SER.NO_REG NO_REG, numero_doc, dt_venc, valor from sinfserv ser "
           "inner join sirbmov rbm on ser.no_reg = rbm.no_reg and rbm.tipo_reg = 16 where " + sel;
}

struct Timing {
    double ours_ms = 0, sqlite_ms = 0;          // elapsed
    double ours_cpu_ms = 0, sqlite_cpu_ms = 0;  // CPU time of this thread (user + system)
    size_t rows = 0;
};

// CPU time of the calling thread, in milliseconds: less disturbed than the
// elapsed time when other programs share the machine.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Alternates the two engines over the same statements, `rounds` times;
// each figure is the median over the rounds of the mean per statement.
Timing Measure(const std::string& folder, sqlite3* db, int rounds,
               const std::function<std::string(bool, int)>& make, int count) {
    Timing t;
    std::vector<double> ours_ms, sqlite_ms, ours_cpu, sqlite_cpu;
    for (int r = 0; r < rounds; ++r) {
        Timing round;
        for (int i = 0; i < count; ++i) {
            const std::string ours_sql = make(false, i), their_sql = make(true, i);
            double ca = CpuMs();
            auto a = Clock::now();
            size_t ours = RunOurs(folder, ours_sql);
            auto b = Clock::now();
            double cb = CpuMs();
            size_t theirs = RunSqlite(db, their_sql);
            auto c = Clock::now();
            double cc = CpuMs();
            round.ours_cpu_ms += cb - ca;
            round.sqlite_cpu_ms += cc - cb;
            if (ours != theirs) Die("linhas diferentes: " + std::to_string(ours) + " x " + std::to_string(theirs) + " em " + ours_sql);
            t.rows += ours;
            round.ours_ms += std::chrono::duration<double, std::milli>(b - a).count();
            round.sqlite_ms += std::chrono::duration<double, std::milli>(c - b).count();
        }
        ours_ms.push_back(round.ours_ms / count);
        sqlite_ms.push_back(round.sqlite_ms / count);
        ours_cpu.push_back(round.ours_cpu_ms / count);
        sqlite_cpu.push_back(round.sqlite_cpu_ms / count);
    }
    t.ours_ms = Median(ours_ms);
    t.sqlite_ms = Median(sqlite_ms);
    t.ours_cpu_ms = Median(ours_cpu);
    t.sqlite_cpu_ms = Median(sqlite_cpu);
    t.rows /= size_t(rounds * count);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Die("uso: sql_bench PASTA [BANCO.sqlite] [RODADAS] [laser|continuo|parcelas|listagem]");
    std::string folder = argv[1];
    std::string dbpath = argc > 2 ? argv[2] : "/tmp/zv_sql_bench_v2.sqlite";
    sqlite3* db = OpenSqlite(folder, dbpath);
    std::unique_ptr<zv::DbfFile> ser;
    if (!zv::DbfFile::OpenReadOnly(zv::JoinPath(folder, "SINFSERV.dbf"), &ser).ok()) Die("SINFSERV");
    int n = static_cast<int>(ser->record_count());
    // Warm the page cache for both.
    RunOurs(folder, Listing(false, 2026, 1));
    RunSqlite(db, Listing(true, 2026, 1));

    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // SÓ: run only the statement of that key (laser, continuo, parcelas,
    // listagem), e.g. under a profiler.
    const std::string only = argc > 4 ? argv[4] : "";
    auto wanted = [&](const char* key) { return only.empty() || only == key; };
    struct Row { const char* name; const char* key; Timing t; };
    std::vector<Row> out;
    if (wanted("laser")) out.push_back({"RPS laser (1 registro)", "laser", Measure(folder, db, rounds, [n](bool s, int i) {
                       return Laser(s, 1 + int((uint64_t(i) * 7919u) % uint64_t(n)));
                   }, 200)});
    if (wanted("continuo")) out.push_back({"formulário contínuo (50 registros)", "continuo", Measure(folder, db, rounds, [n](bool s, int i) {
                       int first = 1 + int((uint64_t(i) * 104729u) % uint64_t(std::max(1, n - 50)));
                       return Form(s, first, first + 49);
                   }, 20)});
    if (wanted("parcelas")) out.push_back({"parcelas (1 RPS)", "parcelas", Measure(folder, db, rounds, [n](bool s, int i) {
                       return Instalments(s, 1 + int((uint64_t(i) * 7919u) % uint64_t(n)));
                   }, 200)});
    if (wanted("listagem")) out.push_back({"listagem (1 mês)", "listagem", Measure(folder, db, rounds, [](bool s, int i) {
                       return Listing(s, 2026, 1 + i % 3);  // months every demo company has
                   }, 6)});
    std::printf("%-36s %7s %10s %10s %7s %10s %10s %7s\n", "instrução", "linhas", "nosso", "SQLite",
                "razão", "nosso CPU", "SQLite CPU", "razão");
    for (const Row& r : out)
        std::printf("%-36s %7zu %10.3f %10.3f %7.2f %10.3f %10.3f %7.2f\n", r.name, r.t.rows, r.t.ours_ms,
                    r.t.sqlite_ms, r.t.ours_ms / r.t.sqlite_ms, r.t.ours_cpu_ms, r.t.sqlite_cpu_ms,
                    r.t.ours_cpu_ms / r.t.sqlite_cpu_ms);
    std::printf("(milissegundos por instrução; tempo decorrido e tempo de CPU da thread; medianas de %d rodadas)\n",
                rounds);
    // For tools/bench.sh: thread CPU time, which waiting for a core on a
    // shared machine does not inflate (both engines run in this thread).
    for (const Row& r : out) std::printf("medida sql-%s %.4f %.4f\n", r.key, r.t.ours_cpu_ms, r.t.sqlite_cpu_ms);
    sqlite3_close(db);
    return 0;
}
