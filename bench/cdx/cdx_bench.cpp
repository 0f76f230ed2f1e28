// cdx_bench: timings of the CDX engine on a 1,000,000-key tag, each beside
// plain reads of the same index file's bytes in the same run, so the ratios
// mean something on any machine; and, when built with SQLite, beside SQLite
// doing the same on a table of the same keys with an index on them:
//
//   seek     SELECT of one (key, record) pair through the index, prepared once
//   insert   one INSERT per transaction (autocommit), synchronous=OFF, so
//            each key is in the file when the call returns, as ours is
//
//   cdx_bench [folder]      (default: the system's temporary folder)
//
// The last lines ("medida ...") are for tools/bench.sh: processor time of
// this thread per operation in microseconds, ours and SQLite's.
//
// Keys look like SIMOVITM's: item code, date, movement type (17 bytes).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef ZV_BENCH_SQLITE
#include <sqlite3.h>
#endif

#include "data/cdx/cdx_cursor.h"
#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/platform/file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time of this thread (user and system), in seconds: what a
// measure costs, without the waits for a core of a shared machine.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void Check(const zv::Status& s, const char* what) {
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.message().c_str());
        std::exit(1);
    }
}

std::string MakeKey(std::mt19937& rng) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5u2026%02u%02u%04u", static_cast<unsigned>(rng() % 3000),
                  static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(1 + rng() % 28),
                  static_cast<unsigned>(rng() % 4) * 1000 + 1);
    return std::string(buf, 17);
}

// Reads the whole file in 64 KB pieces; returns seconds.
double PlainSequentialRead(zv::File* file) {
    uint64_t size = 0;
    Check(file->Size(&size), "size");
    std::vector<char> buf(1 << 16);
    const auto start = Clock::now();
    for (uint64_t at = 0; at < size; at += buf.size()) {
        size_t got = 0;
        Check(file->ReadAt(at, buf.size(), buf.data(), &got), "read");
    }
    return Seconds(start);
}

// Reads `n` random 512-byte pages; returns seconds.
double PlainRandomPages(zv::File* file, size_t n, std::mt19937& rng) {
    uint64_t size = 0;
    Check(file->Size(&size), "size");
    const uint64_t pages = size / 512;
    char buf[512];
    const auto start = Clock::now();
    for (size_t i = 0; i < n; ++i) {
        size_t got = 0;
        Check(file->ReadAt((rng() % pages) * 512, 512, buf, &got), "read");
    }
    return Seconds(start);
}

#ifdef ZV_BENCH_SQLITE
void CheckSqlite(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

struct SqlitePeer {
    double seek_us = 0, insert_us = 0;          // elapsed
    double seek_cpu_us = 0, insert_cpu_us = 0;  // processor time of this thread
};

// The same keys in SQLite: table (k, r), index on (k, r); random seeks of
// the same pairs, then the same 100,000 inserts one transaction each.
SqlitePeer MeasureSqlite(const std::filesystem::path& dir, const std::vector<zv::CdxEntry>& entries,
                         const std::vector<size_t>& picks, const std::vector<zv::CdxEntry>& sample) {
    namespace fs = std::filesystem;
    const fs::path path = dir / "cdx_bench.sqlite";
    fs::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) std::exit(1);
    CheckSqlite(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE t(k TEXT, r INTEGER); BEGIN",
                                 nullptr, nullptr, nullptr), "create");
    sqlite3_stmt* ins = nullptr;
    CheckSqlite(db, sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2)", -1, &ins, nullptr), "prepare");
    for (const zv::CdxEntry& e : entries) {
        sqlite3_bind_text(ins, 1, e.key.data(), int(e.key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(ins, 2, e.recno);
        CheckSqlite(db, sqlite3_step(ins), "load");
        sqlite3_reset(ins);
    }
    CheckSqlite(db, sqlite3_exec(db, "CREATE INDEX tk ON t(k, r); COMMIT", nullptr, nullptr, nullptr), "index");
    SqlitePeer out;
    sqlite3_stmt* sel = nullptr;
    CheckSqlite(db, sqlite3_prepare_v2(db, "SELECT r FROM t WHERE k = ?1 AND r = ?2", -1, &sel, nullptr),
                "prepare");
    auto start = Clock::now();
    double cpu = CpuSeconds();
    size_t found = 0;
    for (size_t p : picks) {
        sqlite3_bind_text(sel, 1, entries[p].key.data(), int(entries[p].key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(sel, 2, entries[p].recno);
        found += sqlite3_step(sel) == SQLITE_ROW;
        sqlite3_reset(sel);
    }
    out.seek_us = Seconds(start) / double(picks.size()) * 1e6;
    out.seek_cpu_us = (CpuSeconds() - cpu) / double(picks.size()) * 1e6;
    if (found != picks.size()) std::exit(1);
    start = Clock::now();
    cpu = CpuSeconds();
    for (size_t i = 0; i < sample.size(); ++i) {
        sqlite3_bind_text(ins, 1, sample[i].key.data(), int(sample[i].key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(ins, 2, int64_t(entries.size() + 1 + i));
        CheckSqlite(db, sqlite3_step(ins), "insert");
        sqlite3_reset(ins);
    }
    out.insert_us = Seconds(start) / double(sample.size()) * 1e6;
    out.insert_cpu_us = (CpuSeconds() - cpu) / double(sample.size()) * 1e6;
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    fs::remove(path);
    return out;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path path = dir / "cdx_bench.cdx";
    fs::remove(path);
    std::mt19937 rng(42);
    const size_t kKeys = 1000000;
    std::vector<zv::CdxEntry> entries;
    entries.reserve(kKeys);
    for (uint32_t recno = 1; recno <= kKeys; ++recno) entries.push_back({MakeKey(rng), recno});
    const std::vector<zv::CdxEntry> sample(entries.begin(), entries.begin() + 100000);

    std::unique_ptr<zv::CdxFile> cdx;
    Check(zv::CdxFile::Create(path.string(), &cdx), "create");
    zv::CdxNewTag def;
    def.name = "BENCH";
    def.key_expr = "CODITM_MOV+DTOS(DATMOV)+TIPOMOV";
    def.key_length = 17;
    auto start = Clock::now();
    Check(cdx->AddTag(def, entries), "bulk build");
    const double build = Seconds(start);

    std::unique_ptr<zv::File> raw;
    Check(zv::File::Open(path, zv::File::Mode::kReadOnly, path.string(), &raw), "open raw");
    const double read_all = PlainSequentialRead(raw.get());
    const uint64_t size = fs::file_size(path);

    std::unique_ptr<zv::CdxTag> tag;
    Check(cdx->GetTag("BENCH", zv::CdxKeyKind::kCharacter, &tag), "tag");
    zv::CdxTreeStats stats;
    Check(tag->Verify(&stats), "verify");

    // Random seeks of existing (key, recno) pairs.
    const size_t kSeeks = 100000;
    zv::CdxCursor cursor(tag.get());
    std::vector<size_t> picks(kSeeks);
    for (size_t& p : picks) p = rng() % kKeys;
    start = Clock::now();
    double cpu = CpuSeconds();
    for (size_t p : picks) Check(cursor.SeekEntry(entries[p].key, entries[p].recno), "seek");
    const double seeks = Seconds(start), seeks_cpu = CpuSeconds() - cpu;
    const double seek_pages = PlainRandomPages(raw.get(), kSeeks * stats.levels, rng);

    // Inserts: one lock per key, then 100,000 more under one lock.
    const size_t kInserts = 100000;
    start = Clock::now();
    cpu = CpuSeconds();
    for (size_t i = 0; i < kInserts; ++i)
        Check(tag->Insert(sample[i].key, static_cast<uint32_t>(kKeys + 1 + i)), "insert");
    const double inserts = Seconds(start), inserts_cpu = CpuSeconds() - cpu;
    Check(cdx->BeginUpdate(), "lock");
    start = Clock::now();
    for (size_t i = 0; i < kInserts; ++i)
        Check(tag->Insert(sample[i].key, static_cast<uint32_t>(kKeys + kInserts + 1 + i)),
              "insert");
    const double batched = Seconds(start);
    Check(cdx->EndUpdate(), "unlock");
    const double insert_pages = PlainRandomPages(raw.get(), kInserts * stats.levels, rng);
    Check(tag->Verify(&stats), "verify");

    std::printf("tag: %zu keys, %u levels, %llu leaf pages, file %.1f MB\n", kKeys, stats.levels,
                static_cast<unsigned long long>(stats.leaf_pages), size / 1048576.0);
    std::printf("plain sequential read of the file:  %8.3f s\n", read_all);
    std::printf("bulk build of %zu keys:         %8.3f s  = %6.1f x the plain read\n", kKeys, build,
                build / read_all);
    std::printf(
        "%zu random seeks:               %8.3f s  = %6.2f us each, %5.2f x reading "
        "%u random pages per seek\n",
        kSeeks, seeks, seeks / kSeeks * 1e6, seeks / seek_pages, stats.levels);
    std::printf(
        "%zu inserts, one lock each:     %8.3f s  = %6.2f us each, %5.2f x reading "
        "%u random pages per insert\n",
        kInserts, inserts, inserts / kInserts * 1e6, inserts / insert_pages, stats.levels);
    std::printf(
        "%zu inserts under one lock:     %8.3f s  = %6.2f us each, %5.2f x reading "
        "%u random pages per insert\n",
        kInserts, batched, batched / kInserts * 1e6, batched / insert_pages, stats.levels);
    std::printf("after inserts: %llu keys, %u levels\n",
                static_cast<unsigned long long>(stats.keys), stats.levels);
#ifdef ZV_BENCH_SQLITE
    const SqlitePeer peer = MeasureSqlite(dir, entries, picks, sample);
    std::printf("SQLite: seek %.2f us, insert (one transaction each) %.2f us\n", peer.seek_us,
                peer.insert_us);
    std::printf("processor time: seek %.2f us (SQLite %.2f), insert %.2f us (SQLite %.2f)\n",
                seeks_cpu / kSeeks * 1e6, peer.seek_cpu_us, inserts_cpu / kInserts * 1e6, peer.insert_cpu_us);
    std::printf("medida cdx-busca %.3f %.3f\n", seeks_cpu / kSeeks * 1e6, peer.seek_cpu_us);
    std::printf("medida cdx-inclusao %.3f %.3f\n", inserts_cpu / kInserts * 1e6, peer.insert_cpu_us);
#endif
    raw.reset();
    tag.reset();
    cdx.reset();
    fs::remove(path);
    return 0;
}
