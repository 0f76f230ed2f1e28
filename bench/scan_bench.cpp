// Full scan of a 1,000,000-record table with a one-field numeric filter,
// beside a plain read of the same bytes (the physical limit) in the same
// run. The table lives in the page cache after a first read, as a busy
// office's files do. Also counts heap allocations during the scan. The
// last line ("medida varredura FILTRO LEITURA") is for tools/bench.sh.
//
//   scan_bench [records] [folder]
#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/platform/file.h"
#include "data/table/table.h"

namespace {

// Counts every call to the replaced operator new in the process; relaxed ordering is enough
// because only the total, read before and after the filtered scan, matters.
std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Replaces the global allocator so each heap allocation bumps the counter; a zero-byte request
// asks malloc for one byte so a non-null pointer comes back, and a failed malloc throws bad_alloc.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Frees with free because the replaced operator new allocates with malloc; the sized form ignores
// the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Ends the program with exit code 1 on any error status, so each step after a Check may assume
// success.
void Check(const zv::Status& s) {
    if (!s.ok()) {
        std::fprintf(stderr, "erro: %s\n", s.message().c_str());
        std::exit(1);
    }
}

// A MOVIM-shaped table: NO_REG runs 1..n/40 so the filter matches 40 rows.
void MakeTable(const std::string& path, uint32_t n) {
    std::vector<zv::DbfFieldSpec> fields = {
        {"CODIGO_MOV", 'C', 6, 0}, {"NO_REG", 'N', 10, 0},  {"NF", 'C', 6, 0},
        {"CODITM_MOV", 'C', 5, 0}, {"DATMOV", 'D', 8, 0},   {"CODFOR", 'C', 5, 0},
        {"QTDE", 'N', 12, 4},      {"TIPOMOV", 'C', 4, 0},  {"CUSTUNIT", 'N', 14, 4},
        {"VENDEDOR", 'C', 5, 0},   {"USUARIO", 'C', 10, 0}, {"TIPO_REG", 'N', 2, 0},
        {"COD_NOTA", 'C', 6, 0},
    };
    std::unique_ptr<zv::DbfFile> dbf;
    Check(zv::DbfFile::Create(path, 0x03, fields, false, &dbf));
    const uint32_t kBatch = 10000;
    uint32_t reclen = dbf->record_length();
    std::vector<char> buf(static_cast<size_t>(kBatch) * reclen);
    const auto& f = dbf->fields();
    // The header lock is taken once around all batches because the appends use
    // AppendRecordsLocked; it is released after the last batch.
    Check(dbf->LockHeader(1000));
    // Writes in batches of 10000 records, with the last batch holding the remainder: n = 25000
    // gives 10000, 10000 and 5000.
    for (uint32_t done = 0; done < n; done += kBatch) {
        uint32_t m = std::min(kBatch, n - done);
        for (uint32_t i = 0; i < m; ++i) {
            char* r = buf.data() + static_cast<size_t>(i) * reclen;
            dbf->BlankRecord(r);
            uint32_t recno = done + i + 1;
            Check(zv::EncodeDbfNumber(recno % 1000000, 6, 0, "CODIGO_MOV", r + f[0].offset));
            // NO_REG is recno modulo n/40 + 1; for n = 1000000 that is 25001, so the value 25
            // comes from recno 25, 25026 and on up to 975064, which makes 40 records.
            Check(zv::EncodeDbfNumber(recno % (n / 40 + 1), 10, 0, "NO_REG", r + f[1].offset));
            std::memcpy(r + f[4].offset, "20260302", 8);
            Check(zv::EncodeDbfNumber(1.5, 12, 4, "QTDE", r + f[6].offset));
            std::memcpy(r + f[7].offset, "0101", 4);
            Check(zv::EncodeDbfNumber(16, 2, 0, "TIPO_REG", r + f[11].offset));
        }
        uint32_t first;
        Check(dbf->AppendRecordsLocked(buf.data(), m, &first));
    }
    dbf->UnlockHeader();
}

// Returns the upper middle value of a sorted copy; with kRuns = 5 that is the third of five.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t n = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1000000;
    std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2])
                                         : std::filesystem::temp_directory_path() / "zv_scan_bench";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "MOVIM.dbf").string();
    std::filesystem::remove(path);
    MakeTable(path, n);

    std::unique_ptr<zv::File> file;
    Check(zv::File::Open(path, zv::File::Mode::kReadOnly, path, &file));
    std::unique_ptr<zv::DbfFile> dbf;
    Check(zv::DbfFile::OpenReadOnly(path, &dbf));
    uint32_t reclen = dbf->record_length(), header = dbf->header_length();

    const int kRuns = 5;
    std::vector<double> plain, scan, filtered;
    uint64_t sink = 0, matches = 0, allocations = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Plain read: the same bytes in 64 KiB reads, touching each record.
        auto t0 = Clock::now();
        // Holds a whole number of records, so each read ends on a record boundary and the stride
        // below lands on the first byte of every record; 100-byte records would give 655 records,
        // or 65500 bytes.
        std::vector<char> chunk(64 * 1024 / reclen * reclen);
        uint64_t off = header, end = header + static_cast<uint64_t>(n) * reclen;
        while (off < end) {
            size_t got;
            Check(file->ReadAt(off, std::min<uint64_t>(chunk.size(), end - off), chunk.data(), &got));
            for (size_t i = 0; i < got; i += reclen) sink += static_cast<unsigned char>(chunk[i]);
            off += got;
        }
        auto t1 = Clock::now();
        plain.push_back(Seconds(t0, t1));

        std::unique_ptr<zv::Table> t;
        // The table is opened again in each run, before t2, so the cost of opening it stays
        // outside the scan time.
        Check(zv::Table::Open(dir.string(), "MOVIM.dbf", zv::TableOptions(), &t));
        auto t2 = Clock::now();
        uint64_t live = 0;
        for (Check(t->First()); !t->Eof(); Check(t->Next())) ++live;
        auto t3 = Clock::now();
        scan.push_back(Seconds(t2, t3));
        sink += live;

        // The filter is set before the allocation count and the clock start; only turning it on
        // and walking the matches are measured.
        Check(t->SetFilter("no_reg=25"));
        uint64_t before = g_allocations.load();
        auto t4 = Clock::now();
        Check(t->SetFiltered(true));
        uint64_t m = 0;
        // There is no First call here, so the count starts wherever SetFiltered leaves the cursor.
        while (!t->Eof()) {
            ++m;
            Check(t->Next());
        }
        auto t5 = Clock::now();
        // Allocations and matches keep the figures of the last run only, while the times go into
        // per-run vectors.
        allocations = g_allocations.load() - before;
        filtered.push_back(Seconds(t4, t5));
        matches = m;
    }
    double p = Median(plain), s = Median(scan), f = Median(filtered);
    std::printf("registros: %u (%u bytes cada), %d execuções, medianas\n", n, reclen, kRuns);
    std::printf("%-34s %10.1f ms %12.0f reg/s\n", "leitura simples dos bytes", p * 1e3, n / p);
    std::printf("%-34s %10.1f ms %12.0f reg/s  %.2fx\n", "varredura da tabela", s * 1e3, n / s, s / p);
    std::printf("%-34s %10.1f ms %12.0f reg/s  %.2fx  (%llu registros, %llu alocações)\n",
                "varredura com filtro no_reg=25", f * 1e3, n / f, f / p,
                static_cast<unsigned long long>(matches), static_cast<unsigned long long>(allocations));
    // For tools/bench.sh: filtered scan and plain read, milliseconds.
    std::printf("medida varredura %.3f %.3f\n", f * 1e3, p * 1e3);
    // Gives sink an observable use so the byte and row sums are kept; the comparison with 42
    // exists only to read it.
    if (sink == 42) std::puts("");
    std::filesystem::remove(path);
    return 0;
}
