// movim_bench: the MOVIM workload on the files of a company folder, so that
// any engine that reads these files can be timed on the same table, the
// same five index files and the same keys. Each scenario prints its median
// over the repetitions, a check value that two engines must agree on, the
// peak memory of this process after our side ran, and, when built with
// SQLite, the same work done by SQLite on the same rows in the same run:
//
//   movim_bench chaves EMPRESA ARQUIVO [N [SEMENTE]]
//       writes N keys (default 100000) of SIMOVCLI, one a line, of live
//       records drawn at random from EMPRESA's MOVIM (same seed, same keys)
//   movim_bench carga EMPRESA TRABALHO [VEZES]
//       bulk load: MOVIM written anew in TRABALHO/carga with EMPRESA's
//       records, batch by batch as zaverovod-demo writes it, and its five
//       index files built as zaverovod-demo builds them; every tag verified
//       afterwards. SQLite: one transaction of inserts, then five indexes.
//   movim_bench inclusao EMPRESA TRABALHO [N [VEZES]]
//       N single appends (default 100000) through the table component to a
//       copy of EMPRESA's MOVIM and its five index files: each Post() takes
//       the header and record locks and the index locks, writes the record
//       and its keys and returns with them in the files. Records are copies
//       of records drawn at random, with new CODIGO_MOV codes. SQLite: one
//       INSERT per transaction, synchronous=OFF.
//   movim_bench busca EMPRESA ARQUIVO TRABALHO [VEZES]
//       for each key of ARQUIVO, an exact seek on SIMOVCLI and NO_REG of
//       the first live record with that key; files warm (one pass first).
//       SQLite: the same through an index on the same four columns.
//   movim_bench varredura EMPRESA NO_REG TRABALHO [VEZES]
//       counts the live records whose NO_REG is the number, through the
//       table component's filter, beside a plain read of the same bytes in
//       64 KiB reads comparing that field in every record; interleaved.
//       SQLite: COUNT(*) over the table without an index on NO_REG.
//
// Peak memory is the process's resident peak from the start of our side
// (the company's records that the bulk load writes are in it; the rows
// drawn for the appends too).
//
// TRABALHO holds scratch copies and movim.sqlite (EMPRESA's live and
// deleted MOVIM rows, made once when missing). EMPRESA is only read.
// Lines "medida KEY OURS PEER" are for tools/bench.sh.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef ZV_BENCH_SQLITE
#include <sqlite3.h>
#endif

#include "data/cdx/cdx_cursor.h"
#include "data/dbf/dbf_file.h"
#include "data/platform/file.h"
#include "data/platform/path.h"
#include "data/table/catalog.h"
#include "data/table/index_build.h"
#include "data/table/table.h"
#include "data/table/table_indexes.h"
#include "data/util/cp1252.h"
#include "tools/demo/table_writer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor time of this thread (user and system): what the work costs,
// without the waits for a core of a shared machine.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = CpuSeconds();
    double Wall() const { return Since(wall); }
    double Cpu() const { return CpuSeconds() - cpu; }
};

double Median(std::vector<double> v) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Peak resident memory of the process (VmHWM), in KiB. ResetPeak() starts
// it again from what is resident now, so that a scenario's peak leaves out
// what the preparation touched and freed.
long PeakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

void Check(const zv::Status& s, const char* what) {
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.message().c_str());
        std::exit(1);
    }
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

const char kTable[] = "MOVIM.dbf";

// The company's MOVIM read whole into memory (not timed).
struct Source {
    std::unique_ptr<zv::DbfFile> dbf;
    std::vector<char> records;
    uint32_t count = 0;
    uint32_t reclen = 0;
    const char* Record(uint32_t recno) const {
        return records.data() + static_cast<size_t>(recno - 1) * reclen;
    }
    const zv::DbfField& Field(const char* name) const {
        for (const zv::DbfField& f : dbf->fields())
            if (f.name == name) return f;
        Fail(std::string("MOVIM sem o campo ") + name);
    }
};

Source ReadSource(const std::string& company) {
    Source src;
    Check(zv::DbfFile::OpenReadOnly(zv::JoinPath(company, kTable), &src.dbf), "MOVIM da empresa");
    src.count = src.dbf->record_count();
    src.reclen = src.dbf->record_length();
    src.records.resize(static_cast<size_t>(src.count) * src.reclen);
    uint32_t got = 0;
    if (src.count) Check(src.dbf->ReadRecords(1, src.count, src.records.data(), &got), "leitura do MOVIM");
    if (got != src.count) Fail("MOVIM da empresa: registros a menos que o cabeçalho diz");
    return src;
}

int64_t FieldInteger(const char* rec, const zv::DbfField& f) {
    int64_t v = 0;
    bool neg = false;
    for (uint32_t i = 0; i < f.length; ++i) {
        char c = rec[f.offset + i];
        if (c == '-') neg = true;
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        if (c == '.') break;
    }
    return neg ? -v : v;
}

void CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) Fail("cópia de " + from.string() + ": " + ec.message());
}

// Host paths of the company's MOVIM and its five index files.
std::vector<fs::path> MovimFiles(const std::string& company) {
    std::vector<fs::path> out;
    std::vector<std::string> names{kTable};
    for (const std::string& f : zv::IndexFilesFor("MOVIM")) names.push_back(f);
    for (const std::string& n : names) {
        fs::path host;
        Check(zv::HostPath(zv::JoinPath(company, n), &host), n.c_str());
        if (!fs::exists(host)) Fail("falta " + host.string() + " (a empresa de zaverovod-demo tem os cinco índices do MOVIM)");
        out.push_back(host);
    }
    return out;
}

std::unique_ptr<zv::Table> OpenMovim(const std::string& folder) {
    zv::TableOptions options;
    options.index_files = zv::IndexFilesFor("MOVIM");
    std::unique_ptr<zv::Table> t;
    Check(zv::Table::Open(folder, kTable, options, &t), "abrir MOVIM");
    return t;
}

zv::TableIndexes::Tag& FindTag(zv::Table* t, const char* name) {
    for (zv::TableIndexes::Tag& tag : t->indexes()->tags())
        if (tag.info.name == name) return tag;
    Fail(std::string("MOVIM sem a tag ") + name);
}

// Reads the key file: one key a line, padded with blanks to the key length.
std::vector<std::string> ReadKeys(const std::string& path, size_t key_length) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("não foi possível ler " + path);
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > key_length) Fail("chave mais longa que a da tag: " + line);
        line.resize(key_length, ' ');
        keys.push_back(line);
    }
    return keys;
}

void Report(const char* key, double ours, double peer) {
    std::printf("medida %s %.6g %s\n", key, ours, std::isnan(peer) ? "-" : std::to_string(peer).c_str());
}


// ---------------------------------------------------------------- SQLite

#ifdef ZV_BENCH_SQLITE
void Sql(sqlite3* db, const char* text) {
    char* err = nullptr;
    if (sqlite3_exec(db, text, nullptr, nullptr, &err) != SQLITE_OK)
        Fail(std::string("sqlite: ") + (err ? err : "?") + " em " + text);
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr) != SQLITE_OK)
        Fail(std::string("sqlite: ") + sqlite3_errmsg(db) + " em " + text);
    return st;
}

sqlite3* OpenSqlite(const fs::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) Fail("sqlite: " + path.string());
    Sql(db, "PRAGMA synchronous=OFF");
    return db;
}

// MOVIM as an SQLite table: the record number as rowid, the deletion flag,
// every field's bytes as text (NO_REG as an integer); indexes on the same
// columns as the five tags.
const char kSqlIndexes[] =
    "CREATE INDEX simovitm ON movim(CODITM_MOV, DATMOV, TIPOMOV);"
    "CREATE INDEX simovcli ON movim(CODFOR, DATMOV, TIPOMOV, CODITM_MOV);"
    "CREATE INDEX sinfmov ON movim(NF, TIPOMOV, CODFOR, COD_NOTA);"
    "CREATE INDEX sidatmov ON movim(DATMOV, CODITM_MOV, TIPOMOV);"
    "CREATE INDEX codmov ON movim(CODIGO_MOV);";

struct SqlInsert {
    sqlite3_stmt* st = nullptr;
    std::vector<const zv::DbfField*> fields;
    int no_reg = -1;
};

// Creates the table; the insert statement is the caller's.
SqlInsert CreateSqlTable(sqlite3* db, const zv::DbfFile& dbf) {
    SqlInsert ins;
    std::string create = "CREATE TABLE movim(del INTEGER";
    for (const zv::DbfField& f : dbf.fields()) {
        if (f.name == "NO_REG") ins.no_reg = static_cast<int>(ins.fields.size());
        create += ", " + f.name + (f.name == "NO_REG" ? " INTEGER" : " TEXT");
        ins.fields.push_back(&f);
    }
    Sql(db, (create + ")").c_str());
    return ins;
}

void SqlRow(sqlite3* db, SqlInsert& ins, const char* rec, int64_t rowid) {
    sqlite3_bind_int(ins.st, 1, rec[0] == '*');
    sqlite3_bind_int64(ins.st, 2, rowid);
    for (size_t k = 0; k < ins.fields.size(); ++k) {
        const zv::DbfField& f = *ins.fields[k];
        if (static_cast<int>(k) == ins.no_reg)
            sqlite3_bind_int64(ins.st, int(k) + 3, FieldInteger(rec, f));
        else
            sqlite3_bind_text(ins.st, int(k) + 3, rec + f.offset, int(f.length), SQLITE_STATIC);
    }
    if (sqlite3_step(ins.st) != SQLITE_DONE) Fail(std::string("sqlite: ") + sqlite3_errmsg(db));
    sqlite3_reset(ins.st);
}

// Loads every record of `src` into a new database at `path` (one
// transaction, then the indexes). Returns nothing; the caller times it.
void LoadSqlite(const Source& src, const fs::path& path) {
    fs::remove(path);
    sqlite3* db = OpenSqlite(path);
    SqlInsert ins = CreateSqlTable(db, *src.dbf);
    std::string insert = "INSERT INTO movim(del, rowid";
    for (const zv::DbfField* f : ins.fields) insert += ", " + f->name;
    insert += ") VALUES (?1, ?2";
    for (size_t k = 0; k < ins.fields.size(); ++k) insert += ", ?" + std::to_string(k + 3);
    ins.st = Prepare(db, insert + ")");
    Sql(db, "BEGIN");
    for (uint32_t r = 1; r <= src.count; ++r) SqlRow(db, ins, src.Record(r), r);
    Sql(db, "COMMIT");
    Sql(db, kSqlIndexes);
    sqlite3_finalize(ins.st);
    sqlite3_close(db);
}

// TRABALHO/movim.sqlite, made from the company's MOVIM when missing.
fs::path EnsureSqlite(const Source& src, const fs::path& work) {
    fs::path path = work / "movim.sqlite";
    if (fs::exists(path)) return path;
    std::printf("preparando %s (SQLite, %u registros)\n", path.string().c_str(), src.count);
    fs::path tmp = work / "movim.sqlite.novo";
    LoadSqlite(src, tmp);
    fs::rename(tmp, path);
    return path;
}
#endif

// ---------------------------------------------------------------- chaves

int Keys(const std::string& company, const std::string& out_path, uint32_t n, uint64_t seed) {
    Source src = ReadSource(company);
    std::unique_ptr<zv::Table> t = OpenMovim(company);
    zv::TableIndexes::Tag& tag = FindTag(t.get(), "SIMOVCLI");
    std::vector<uint32_t> live;
    for (uint32_t r = 1; r <= src.count; ++r)
        if (src.Record(r)[0] != '*') live.push_back(r);
    if (live.empty()) Fail("MOVIM sem registros vivos");
    std::mt19937_64 rng(seed);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    std::string key;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t r = live[rng() % live.size()];
        if (!t->indexes()->KeyOf(tag, zv::RecordView{src.Record(r), r}, &key)) Fail("registro sem chave");
        out << key << '\n';
    }
    out.close();
    if (!out) Fail("não foi possível gravar " + out_path);
    std::printf("%u chaves de SIMOVCLI (semente %llu) gravadas em %s\n", n,
                static_cast<unsigned long long>(seed), out_path.c_str());
    return 0;
}

// ---------------------------------------------------------------- carga

int BulkLoad(const std::string& company, const fs::path& work, int runs) {
    Source src = ReadSource(company);
    zv::TableSchema schema;
    schema.name = "MOVIM";
    for (const zv::DbfField& f : src.dbf->fields()) schema.fields.push_back({f.name, f.type, f.length, f.decimals});
    const fs::path folder = work / "carga";
    std::vector<double> wall, cpu, table_wall, table_cpu, sql_wall, sql_cpu;
    long peak_kb = 0;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        ResetPeak();
        Timer t;
        std::unique_ptr<zv::TableWriter> w;
        Check(zv::TableWriter::Create(folder.string(), schema, zv::Date::FromYmd(2026, 3, 31), &w), "criar MOVIM");
        for (uint32_t r = 1; r <= src.count; ++r) {
            Check(w->Add(), "gravar MOVIM");
            w->Raw(src.Record(r));
        }
        Check(w->Finish(), "gravar MOVIM");
        table_wall.push_back(t.Wall());
        table_cpu.push_back(t.Cpu());
        Check(zv::BuildStandardIndexes(w->path(), "MOVIM"), "índices do MOVIM");
        wall.push_back(t.Wall());
        cpu.push_back(t.Cpu());
        peak_kb = std::max(peak_kb, PeakKb());
#ifdef ZV_BENCH_SQLITE
        Timer s;
        LoadSqlite(src, work / "carga.sqlite");
        sql_wall.push_back(s.Wall());
        sql_cpu.push_back(s.Cpu());
#endif
    }
    // Every tag against the records, and the records against the source.
    std::unique_ptr<zv::DbfFile> dbf;
    Check(zv::DbfFile::OpenReadOnly((folder / kTable).string(), &dbf), "MOVIM gravado");
    if (dbf->record_count() != src.count) Fail("MOVIM gravado com contagem errada");
    std::vector<char> back(src.records.size());
    uint32_t got = 0;
    if (src.count) Check(dbf->ReadRecords(1, src.count, back.data(), &got), "MOVIM gravado");
    if (back != src.records) Fail("MOVIM gravado difere do da empresa");
    std::vector<std::string> paths;
    for (const std::string& f : zv::IndexFilesFor("MOVIM")) paths.push_back(zv::JoinPath(folder.string(), f));
    std::unique_ptr<zv::TableIndexes> ix;
    Check(zv::TableIndexes::Open(paths, *dbf, &ix), "abrir os índices gravados");
    Timer v;
    Check(ix->Verify(dbf.get()), "verificação dos índices gravados");
    uint64_t keys = 0;
    for (zv::TableIndexes::Tag& tag : ix->tags()) {
        uint64_t c = 0;
        Check(tag.tag->Count(&c), "contagem de chaves");
        keys += c;
    }
    std::printf("carga do MOVIM: %u registros, 5 índices, %d vezes; carga média: %s\n", src.count, runs,
                LoadAverage().c_str());
    std::printf("  nosso:  mediana %.3f s (CPU %.3f s); a tabela %.3f s (CPU %.3f s), os índices o resto\n",
                Median(wall), Median(cpu), Median(table_wall), Median(table_cpu));
    if (!sql_wall.empty())
        std::printf("  SQLite: mediana %.3f s (CPU %.3f s)\n", Median(sql_wall), Median(sql_cpu));
    std::printf("  verificação: %u registros iguais aos da empresa, %llu chaves nas 5 tags, todas conferidas (%.1f s)\n",
                src.count, static_cast<unsigned long long>(keys), v.Wall());
    std::printf("pico de memória (nosso lado): %.1f MB\n", peak_kb / 1024.0);
    Report("movim-carga", Median(wall), sql_wall.empty() ? std::nan("") : Median(sql_wall));
    Report("movim-carga-cpu", Median(cpu), sql_cpu.empty() ? std::nan("") : Median(sql_cpu));
    fs::remove_all(folder);
    fs::remove(work / "carga.sqlite");
    return 0;
}

// ---------------------------------------------------------------- inclusao

int Appends(const std::string& company, const fs::path& work, uint32_t n, int runs) {
    Source src = ReadSource(company);
    std::vector<fs::path> files = MovimFiles(company);
    const zv::DbfField& code_field = src.Field("CODIGO_MOV");
    // The records to append, drawn at random (fixed seed), field by field
    // as UTF-8 text the way a screen would set them.
    std::mt19937_64 rng(19);
    std::vector<std::vector<std::string>> rows(n);
    std::vector<uint32_t> live;
    for (uint32_t r = 1; r <= src.count; ++r)
        if (src.Record(r)[0] != '*') live.push_back(r);
    const auto& fields = src.dbf->fields();
    for (uint32_t i = 0; i < n; ++i) {
        const char* rec = src.Record(live[rng() % live.size()]);
        for (const zv::DbfField& f : fields) {
            std::string text(rec + f.offset, f.length);
            if (&f == &code_field) {
                char code[16];
                std::snprintf(code, sizeof code, "%6u", (src.count + 1 + i) % 1000000);
                text = code;
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            size_t lead = text.find_first_not_of(' ');
            if (f.type != 'C') text = lead == std::string::npos ? std::string() : text.substr(lead);
            rows[i].push_back(zv::Cp1252ToUtf8(text));
        }
    }
    std::vector<std::string> names;
    for (const zv::DbfField& f : fields) names.push_back(f.name);

    const fs::path folder = work / "inclusao";
    std::vector<double> wall, cpu, sql_wall, sql_cpu;
    uint32_t final_count = 0;
    long peak_kb = 0;
#ifdef ZV_BENCH_SQLITE
    fs::path sql_source = EnsureSqlite(src, work);
#endif
    const uint32_t source_count = src.count;
    std::vector<zv::DbfField> fields_copy = fields;
    src = Source();  // only the drawn rows are needed from here on
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const fs::path& f : files) CopyFile(f, folder / f.filename());
        ResetPeak();
        std::unique_ptr<zv::Table> t = OpenMovim(folder.string());
        Timer tm;
        for (uint32_t i = 0; i < n; ++i) {
            Check(t->Append(), "Append");
            for (size_t k = 0; k < names.size(); ++k) Check(t->SetText(names[k], rows[i][k]), "SetText");
            Check(t->Post(), "Post");
        }
        wall.push_back(tm.Wall() / n);
        cpu.push_back(tm.Cpu() / n);
        peak_kb = std::max(peak_kb, PeakKb());
        Check(t->PhysicalRecordCount(&final_count), "contagem");
        if (run == runs - 1) {
            Timer v;
            Check(t->indexes()->Verify(t->dbf()), "verificação dos índices após as inclusões");
            std::printf("  índices conferidos após as inclusões (%.1f s)\n", v.Wall());
        }
        t.reset();
#ifdef ZV_BENCH_SQLITE
        fs::path copy = work / "inclusao.sqlite";
        CopyFile(sql_source, copy);
        sqlite3* db = OpenSqlite(copy);
        SqlInsert ins;
        {
            std::string insert = "INSERT INTO movim(del";
            std::string values = ") VALUES (?1";
            int k = 3;
            for (const zv::DbfField& f : fields_copy) {
                insert += ", " + f.name;
                values += ", ?" + std::to_string(k++);
                ins.fields.push_back(&f);
                if (f.name == "NO_REG") ins.no_reg = static_cast<int>(ins.fields.size()) - 1;
            }
            // ?2 (the rowid) is left to SQLite: the next one.
            ins.st = Prepare(db, insert + values + ")");
        }
        // The same rows as raw records.
        Timer s;
        for (uint32_t i = 0; i < n; ++i) {
            sqlite3_bind_int(ins.st, 1, 0);
            for (size_t k = 0; k < ins.fields.size(); ++k) {
                const std::string& v = rows[i][k];
                if (static_cast<int>(k) == ins.no_reg)
                    sqlite3_bind_int64(ins.st, int(k) + 3, std::atoll(v.c_str()));
                else
                    sqlite3_bind_text(ins.st, int(k) + 3, v.data(), int(v.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins.st) != SQLITE_DONE) Fail(std::string("sqlite: ") + sqlite3_errmsg(db));
            sqlite3_reset(ins.st);
        }
        sql_wall.push_back(s.Wall() / n);
        sql_cpu.push_back(s.Cpu() / n);
        sqlite3_finalize(ins.st);
        sqlite3_close(db);
        fs::remove(copy);
#endif
    }
    std::printf("inclusões no MOVIM: %u por vez, 5 índices, %d vezes; carga média: %s\n", n, runs,
                LoadAverage().c_str());
    std::printf("  nosso:  mediana %.2f µs por inclusão (CPU %.2f µs)\n", Median(wall) * 1e6, Median(cpu) * 1e6);
    if (!sql_wall.empty())
        std::printf("  SQLite: mediana %.2f µs por inclusão (CPU %.2f µs)\n", Median(sql_wall) * 1e6,
                    Median(sql_cpu) * 1e6);
    std::printf("  verificação: %u registros no fim (%u + %u)\n", final_count, source_count, n);
    std::printf("pico de memória (nosso lado): %.1f MB\n", peak_kb / 1024.0);
    Report("movim-inclusao", Median(cpu) * 1e6, sql_cpu.empty() ? std::nan("") : Median(sql_cpu) * 1e6);
    Report("movim-inclusao-tempo", Median(wall) * 1e6, sql_wall.empty() ? std::nan("") : Median(sql_wall) * 1e6);
    fs::remove_all(folder);
    return final_count == source_count + n ? 0 : 1;
}

// ---------------------------------------------------------------- busca

int Seeks(const std::string& company, const std::string& key_path, const fs::path& work, int runs) {
    ResetPeak();
    std::unique_ptr<zv::Table> t = OpenMovim(company);
    zv::TableIndexes::Tag& tag = FindTag(t.get(), "SIMOVCLI");
    std::vector<std::string> keys = ReadKeys(key_path, tag.info.key_length);
    zv::CdxCursor cursor(tag.tag.get());
    auto pass = [&](uint64_t* found, double* sum) {
        *found = 0;
        *sum = 0;
        for (const std::string& k : keys) {
            bool hit = false;
            Check(cursor.Seek(k, &hit), "Seek");
            // The first live record under the key.
            while (hit && cursor.Valid() && cursor.key() == k) {
                if (t->Go(cursor.recno()).ok()) {
                    double v;
                    Check(t->GetNumber("NO_REG", &v), "NO_REG");
                    ++*found;
                    *sum += v;
                    break;
                }
                Check(cursor.Next(), "Next");
            }
        }
    };
    uint64_t found = 0;
    double sum = 0;
    pass(&found, &sum);  // warm
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs; ++run) {
        Timer tm;
        pass(&found, &sum);
        wall.push_back(tm.Wall() / keys.size());
        cpu.push_back(tm.Cpu() / keys.size());
    }
    long peak_kb = PeakKb();
    std::vector<double> sql_wall, sql_cpu;
    uint64_t sql_found = 0;
    double sql_sum = 0;
#ifdef ZV_BENCH_SQLITE
    {
        Source src = ReadSource(company);
        fs::path path = EnsureSqlite(src, work);
        src = Source();
        sqlite3* db = OpenSqlite(path);
        sqlite3_stmt* st = Prepare(db,
                                   "SELECT NO_REG FROM movim INDEXED BY simovcli WHERE CODFOR=?1 AND DATMOV=?2 "
                                   "AND TIPOMOV=?3 AND CODITM_MOV=?4 AND del=0 ORDER BY rowid LIMIT 1");
        const zv::DbfField* parts[4];
        const char* part_names[4] = {"CODFOR", "DATMOV", "TIPOMOV", "CODITM_MOV"};
        for (int i = 0; i < 4; ++i) {
            int fi = t->FieldIndex(part_names[i]);
            if (fi < 0) Fail(std::string("MOVIM sem o campo ") + part_names[i]);
            parts[i] = &t->fields()[static_cast<size_t>(fi)];
        }
        auto sql_pass = [&]() {
            sql_found = 0;
            sql_sum = 0;
            for (const std::string& k : keys) {
                size_t at = 0;
                for (int i = 0; i < 4; ++i) {
                    sqlite3_bind_text(st, i + 1, k.data() + at, int(parts[i]->length), SQLITE_STATIC);
                    at += parts[i]->length;
                }
                if (sqlite3_step(st) == SQLITE_ROW) {
                    ++sql_found;
                    sql_sum += double(sqlite3_column_int64(st, 0));
                }
                sqlite3_reset(st);
            }
        };
        sql_pass();
        for (int run = 0; run < runs; ++run) {
            Timer tm;
            sql_pass();
            sql_wall.push_back(tm.Wall() / keys.size());
            sql_cpu.push_back(tm.Cpu() / keys.size());
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
#endif
    std::printf("buscas exatas em SIMOVCLI: %zu chaves de %s, %d vezes (arquivos quentes); carga média: %s\n",
                keys.size(), key_path.c_str(), runs, LoadAverage().c_str());
    std::printf("  nosso:  mediana %.3f µs por busca (CPU %.3f µs); achadas %llu, soma de NO_REG %.0f\n",
                Median(wall) * 1e6, Median(cpu) * 1e6, static_cast<unsigned long long>(found), sum);
    if (!sql_wall.empty())
        std::printf("  SQLite: mediana %.3f µs por busca (CPU %.3f µs); achadas %llu, soma de NO_REG %.0f\n",
                    Median(sql_wall) * 1e6, Median(sql_cpu) * 1e6, static_cast<unsigned long long>(sql_found),
                    sql_sum);
    std::printf("pico de memória (nosso lado): %.1f MB\n", peak_kb / 1024.0);
    Report("movim-busca", Median(cpu) * 1e6, sql_cpu.empty() ? std::nan("") : Median(sql_cpu) * 1e6);
    Report("movim-busca-tempo", Median(wall) * 1e6, sql_wall.empty() ? std::nan("") : Median(sql_wall) * 1e6);
    if (!sql_wall.empty() && (sql_found != found || sql_sum != sum)) {
        std::fprintf(stderr, "SQLite e nosso motor discordam\n");
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- varredura

int Scan(const std::string& company, int64_t no_reg, const fs::path& work, int runs) {
    std::unique_ptr<zv::DbfFile> dbf;
    Check(zv::DbfFile::OpenReadOnly(zv::JoinPath(company, kTable), &dbf), "MOVIM");
    const uint32_t reclen = dbf->record_length(), header = dbf->header_length(), n = dbf->record_count();
    const zv::DbfField* field = nullptr;
    for (const zv::DbfField& f : dbf->fields())
        if (f.name == "NO_REG") field = &f;
    if (!field) Fail("MOVIM sem NO_REG");
    // The field as the suite writes the number: right-aligned.
    std::string want = std::to_string(no_reg);
    if (want.size() > field->length) Fail("número longo demais para NO_REG");
    want.insert(0, field->length - want.size(), ' ');
    fs::path host;
    Check(zv::HostPath(zv::JoinPath(company, kTable), &host), "MOVIM");
    std::unique_ptr<zv::File> file;
    Check(zv::File::Open(host, zv::File::Mode::kReadOnly, host.string(), &file), "MOVIM");
    std::vector<char> chunk(64 * 1024 / reclen * reclen);

    const std::string filter = "no_reg=" + std::to_string(no_reg);
    std::vector<double> plain, ours, ours_cpu, plain_cpu;
    uint64_t plain_count = 0, our_count = 0;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms the page cache
        Timer t0;
        uint64_t c = 0;
        uint64_t off = header, end = header + uint64_t(n) * reclen;
        while (off < end) {
            size_t got = 0;
            Check(file->ReadAt(off, std::min<uint64_t>(chunk.size(), end - off), chunk.data(), &got), "leitura");
            if (got == 0) break;
            for (size_t i = 0; i + reclen <= got; i += reclen)
                c += chunk[i] != '*' && std::memcmp(chunk.data() + i + field->offset, want.data(), want.size()) == 0;
            off += got;
        }
        double pw = t0.Wall(), pc = t0.Cpu();
        plain_count = c;

        Timer t1;
        std::unique_ptr<zv::Table> t;
        Check(zv::Table::Open(company, kTable, zv::TableOptions(), &t), "abrir MOVIM");
        Check(t->SetFilter(filter), "filtro");
        Check(t->SetFiltered(true), "filtro");
        uint64_t m = 0;
        while (!t->Eof()) {
            ++m;
            Check(t->Next(), "Next");
        }
        double ow = t1.Wall(), oc = t1.Cpu();
        our_count = m;
        if (run > 0) {
            plain.push_back(pw);
            plain_cpu.push_back(pc);
            ours.push_back(ow);
            ours_cpu.push_back(oc);
        }
    }
    long peak_kb = PeakKb();
    std::vector<double> sql;
    uint64_t sql_count = 0;
#ifdef ZV_BENCH_SQLITE
    {
        Source src = ReadSource(company);
        fs::path path = EnsureSqlite(src, work);
        src = Source();
        sqlite3* db = OpenSqlite(path);
        sqlite3_stmt* st = Prepare(db, "SELECT COUNT(*) FROM movim NOT INDEXED WHERE NO_REG=?1 AND del=0");
        for (int run = 0; run <= runs; ++run) {
            Timer tm;
            sqlite3_bind_int64(st, 1, no_reg);
            if (sqlite3_step(st) != SQLITE_ROW) Fail(std::string("sqlite: ") + sqlite3_errmsg(db));
            sql_count = uint64_t(sqlite3_column_int64(st, 0));
            sqlite3_reset(st);
            if (run > 0) sql.push_back(tm.Wall());
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
#endif
    double p = Median(plain), o = Median(ours);
    std::printf("varredura do MOVIM com o filtro %s: %u registros, %d vezes alternadas; carga média: %s\n",
                filter.c_str(), n, runs, LoadAverage().c_str());
    std::printf("  leitura simples comparando o campo: mediana %.2f ms (CPU %.2f ms); %llu registros\n", p * 1e3,
                Median(plain_cpu) * 1e3, static_cast<unsigned long long>(plain_count));
    std::printf("  nosso (tabela com filtro):          mediana %.2f ms (CPU %.2f ms); %llu registros; %.2fx\n",
                o * 1e3, Median(ours_cpu) * 1e3, static_cast<unsigned long long>(our_count), o / p);
    if (!sql.empty())
        std::printf("  SQLite (sem índice em NO_REG):      mediana %.2f ms; %llu registros\n", Median(sql) * 1e3,
                    static_cast<unsigned long long>(sql_count));
    std::printf("pico de memória (nosso lado): %.1f MB\n", peak_kb / 1024.0);
    Report("movim-varredura", o * 1e3, p * 1e3);
    Report("movim-varredura-cpu", Median(ours_cpu) * 1e3, Median(plain_cpu) * 1e3);
    if (!sql.empty()) Report("movim-varredura-sqlite", o * 1e3, Median(sql) * 1e3);
    if (our_count != plain_count || (!sql.empty() && sql_count != our_count)) {
        std::fprintf(stderr, "as contagens discordam\n");
        return 1;
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "uso: movim_bench chaves EMPRESA ARQUIVO [N [SEMENTE]]\n"
                 "     movim_bench carga EMPRESA TRABALHO [VEZES]\n"
                 "     movim_bench inclusao EMPRESA TRABALHO [N [VEZES]]\n"
                 "     movim_bench busca EMPRESA ARQUIVO TRABALHO [VEZES]\n"
                 "     movim_bench varredura EMPRESA NO_REG TRABALHO [VEZES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    auto num = [&](size_t i, uint64_t dflt) { return a.size() > i ? std::strtoull(a[i].c_str(), nullptr, 10) : dflt; };
    auto work = [&](size_t i) {
        fs::path w = a[i];
        fs::create_directories(w);
        return w;
    };
    if (a.size() >= 3 && a[0] == "chaves") return Keys(a[1], a[2], uint32_t(num(3, 100000)), num(4, 1));
    if (a.size() >= 3 && a[0] == "carga") return BulkLoad(a[1], work(2), int(num(3, 3)));
    if (a.size() >= 3 && a[0] == "inclusao") return Appends(a[1], work(2), uint32_t(num(3, 100000)), int(num(4, 3)));
    if (a.size() >= 4 && a[0] == "busca") return Seeks(a[1], a[2], work(3), int(num(4, 5)));
    if (a.size() >= 4 && a[0] == "varredura")
        return Scan(a[1], std::strtoll(a[2].c_str(), nullptr, 10), work(3), int(num(4, 5)));
    return Usage();
}
