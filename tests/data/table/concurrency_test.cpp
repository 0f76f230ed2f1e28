// Two processes on one company folder, the second one being zaverovod-dbf
// started by the test: appends from both keep every record; a record held
// by one makes the other wait and then report it in use; and locks taken
// by one never stop the other from reading the table. Runs on Linux and,
// with the Windows build, under Windows (or Wine), where byte-range locks
// are mandatory.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "data/dbf/dbf_file.h"
#include "data/dbf/lock_scheme.h"
#include "data/platform/file.h"
#include "data/platform/processes.h"
#include "data/table/table.h"
#include "tests/testutil.h"

namespace zv {
namespace {

std::filesystem::path Tool() {
#ifdef _WIN32
    return std::filesystem::path(ZV_TOOLS_DIR) / "zaverovod-dbf.exe";
#else
    return std::filesystem::path(ZV_TOOLS_DIR) / "zaverovod-dbf";
#endif
}

void SetLockWait(const char* ms) {
#ifdef _WIN32
    _putenv_s("ZAVEROVOD_ESPERA_TRAVA", ms);
#else
    setenv("ZAVEROVOD_ESPERA_TRAVA", ms, 1);
#endif
}

// The tool's run: exit code and its two outputs.
struct ToolRun {
    int code = -1000;
    std::string out, err;
};

std::unique_ptr<ChildProcess> Start(const test::TempDir& dir, const std::string& tag,
                                    const std::vector<std::string>& args) {
    std::unique_ptr<ChildProcess> child;
    Status s = StartProgram(Tool(), args, dir.path() / (tag + ".out"), dir.path() / (tag + ".err"),
                            &child);
    EXPECT_TRUE(s.ok()) << s.message();
    return child;
}

ToolRun Finish(const test::TempDir& dir, const std::string& tag, ChildProcess* child) {
    ToolRun r;
    if (child == nullptr) return r;
    Status s = child->Wait(&r.code);
    EXPECT_TRUE(s.ok()) << s.message();
    r.out = test::ReadFile(dir.path() / (tag + ".out"));
    r.err = test::ReadFile(dir.path() / (tag + ".err"));
    return r;
}

ToolRun RunTool(const test::TempDir& dir, const std::string& tag,
            const std::vector<std::string>& args) {
    auto child = Start(dir, tag, args);
    return Finish(dir, tag, child.get());
}

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override { SetLockWait("3000"); }
    void TearDown() override { SetLockWait("3000"); }
};

TEST_F(ConcurrencyTest, TwoProcessesAppendingKeepEveryRecord) {
    test::TempDir dir;
    dir.CopyFixture("SISERNSV.dbf");
    const int kPerProcess = 2000;
    for (const char* who : {"A", "B"}) {
        std::ofstream batch(dir.path() / (std::string("lote") + who + ".tsv"), std::ios::binary);
        for (int i = 1; i <= kPerProcess; ++i)
            batch << "append\tSISERNSV\t\tNO_REG=" << i << "\tTIPO_REG=16\tCODIGO_NFP=" << who
                  << "\tQTDE=" << i << ".5000\tCOMPL=processo " << who << " linha " << i << "\n";
    }
    auto a = Start(dir, "a", {"aplicar", dir.str(), (dir.path() / "loteA.tsv").string()});
    auto b = Start(dir, "b", {"aplicar", dir.str(), (dir.path() / "loteB.tsv").string()});
    ToolRun ra = Finish(dir, "a", a.get());
    ToolRun rb = Finish(dir, "b", b.get());
    ASSERT_EQ(ra.code, 0) << ra.err;
    ASSERT_EQ(rb.code, 0) << rb.err;

    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "SISERNSV", TableOptions(), &t).ok());
    uint32_t count;
    ASSERT_TRUE(t->PhysicalRecordCount(&count).ok());
    EXPECT_EQ(count, 77u + 2 * kPerProcess);
    std::map<std::string, std::set<int>> seen;
    ASSERT_TRUE(t->Go(78).ok());
    while (!t->Eof()) {
        std::string who, compl_text;
        double no_reg, qtde;
        ASSERT_TRUE(t->GetText("CODIGO_NFP", &who).ok());
        ASSERT_TRUE(t->GetNumber("NO_REG", &no_reg).ok());
        ASSERT_TRUE(t->GetNumber("QTDE", &qtde).ok());
        ASSERT_TRUE(t->GetText("COMPL", &compl_text).ok());
        int i = static_cast<int>(no_reg);
        EXPECT_EQ(qtde, i + 0.5);
        EXPECT_EQ(compl_text, "processo " + who + " linha " + std::to_string(i));
        EXPECT_TRUE(seen[who].insert(i).second) << who << i << " twice";
        ASSERT_TRUE(t->Next().ok());
    }
    EXPECT_EQ(seen["A"].size(), static_cast<size_t>(kPerProcess));
    EXPECT_EQ(seen["B"].size(), static_cast<size_t>(kPerProcess));
    std::string bytes = test::ReadFile(dir.path() / "SISERNSV.dbf");
    EXPECT_EQ(bytes.back(), '\x1A');
}

// The record this process holds in an edit: the other process waits for
// the lock as long as ZAVEROVOD_ESPERA_TRAVA says, then gives up with the
// "em uso" message and writes nothing; once released, its change goes in.
TEST_F(ConcurrencyTest, RecordHeldByOneProcessMakesTheOtherWaitAndReportInUse) {
    test::TempDir dir;
    dir.CopyAllFixtures();
    test::WriteFile(dir.path() / "lote.tsv", "set\tSINFSERV\t2\tOBS=mudado pelo outro processo\n");
    const std::vector<std::string> args = {"aplicar", dir.str(),
                                           (dir.path() / "lote.tsv").string()};
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "SINFSERV", TableOptions(), &t).ok());
    ASSERT_TRUE(t->Go(2).ok());
    std::string before;
    ASSERT_TRUE(t->GetText("OBS", &before).ok());
    ASSERT_TRUE(t->Edit().ok());

    SetLockWait("700");
    auto started = std::chrono::steady_clock::now();
    ToolRun held = RunTool(dir, "held", args);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
    EXPECT_EQ(held.code, 1);
    EXPECT_NE(held.err.find("registro 2"), std::string::npos) << held.err;
    EXPECT_NE(held.err.find("em uso"), std::string::npos) << held.err;
    EXPECT_GE(waited, 700);
    {
        std::unique_ptr<Table> look;
        ASSERT_TRUE(Table::Open(dir.str(), "SINFSERV", TableOptions(), &look).ok());
        ASSERT_TRUE(look->Go(2).ok());
        std::string now;
        ASSERT_TRUE(look->GetText("OBS", &now).ok());
        EXPECT_EQ(now, before);
    }

    t->Cancel();
    ToolRun released = RunTool(dir, "released", args);
    EXPECT_EQ(released.code, 0) << released.err;
    ASSERT_TRUE(t->Go(2).ok());
    std::string after;
    ASSERT_TRUE(t->GetText("OBS", &after).ok());
    EXPECT_EQ(after, "mudado pelo outro processo");
}

// Every lock this program takes sits past the data: with the header, the
// whole-table range and an index file locked here, another process lists
// the table and runs a statement over it exactly as with nothing locked.
TEST_F(ConcurrencyTest, AnotherProcessReadsTheTableWhileItsLocksAreHeld) {
    test::TempDir dir;
    dir.CopyAllFixtures();
    const std::string table = (dir.path() / "SINFSERV.dbf").string();
    const std::vector<std::string> list = {"listar", table};
    const std::vector<std::string> sql = {
        "sql", dir.str(), "SELECT NO_REG, CODIGO_NF, VRTOTAL_NF FROM SINFSERV WHERE NO_REG > 0"};
    ToolRun list_free = RunTool(dir, "list_free", list);
    ToolRun sql_free = RunTool(dir, "sql_free", sql);
    ASSERT_EQ(list_free.code, 0) << list_free.err;
    ASSERT_EQ(sql_free.code, 0) << sql_free.err;
    ASSERT_GT(list_free.out.size(), 1000u);

    std::filesystem::path host = dir.path() / "SINFSERV.dbf";
    std::unique_ptr<File> whole, header, index;
    ASSERT_TRUE(File::Open(host, File::Mode::kReadWrite, table, &whole).ok());
    ASSERT_TRUE(File::Open(host, File::Mode::kReadWrite, table, &header).ok());
    ASSERT_TRUE(File::Open(dir.path() / "SICODNSV.cdx", File::Mode::kReadWrite, "SICODNSV.cdx",
                           &index)
                    .ok());
    ASSERT_TRUE(whole->Lock(FileLockOffset(), kFileLockLength, 0).ok());
    ASSERT_TRUE(header->Lock(HeaderLockOffset(), 1, 0).ok());
    ASSERT_TRUE(index->Lock(IndexLockOffset(), 1, 0).ok());

    ToolRun list_locked = RunTool(dir, "list_locked", list);
    ToolRun sql_locked = RunTool(dir, "sql_locked", sql);
    EXPECT_EQ(list_locked.code, 0) << list_locked.err;
    EXPECT_EQ(list_locked.out, list_free.out);
    EXPECT_EQ(sql_locked.code, 0) << sql_locked.err;
    EXPECT_EQ(sql_locked.out, sql_free.out);
}

// The control of the test above: a lock over real bytes. Windows locks are
// mandatory, so the other process cannot read them; Linux locks are
// advisory, so it can. Wine (8.0) keeps LockFileEx ranges exclusive between
// lockers but does not stop reads or writes of other handles, so there the
// control cannot show anything and is skipped.
TEST_F(ConcurrencyTest, ALockOverDataBytesBlocksReadersOnlyOnWindows) {
#ifdef _WIN32
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        GTEST_SKIP() << "Wine não impõe as travas de intervalo de bytes a leituras de outros "
                        "processos; o controle só vale no Windows";
#endif
    test::TempDir dir;
    dir.CopyFixture("SINFSERV.dbf");
    const std::string table = (dir.path() / "SINFSERV.dbf").string();
    std::unique_ptr<DbfFile> dbf;
    ASSERT_TRUE(DbfFile::OpenReadOnly(table, &dbf).ok());
    const uint64_t first_record = dbf->header_length();
    const uint64_t length = dbf->record_length();
    dbf.reset();
    std::unique_ptr<File> f;
    ASSERT_TRUE(File::Open(dir.path() / "SINFSERV.dbf", File::Mode::kReadWrite, table, &f).ok());
    ASSERT_TRUE(f->Lock(first_record, length, 0).ok());
    ToolRun r = RunTool(dir, "list", {"listar", table});
#ifdef _WIN32
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.err.find("Erro de leitura"), std::string::npos) << r.err;
#else
    EXPECT_EQ(r.code, 0) << r.err;
#endif
}

}  // namespace
}  // namespace zv
