// Starting programs and looking for them in the process list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/platform/file.h"
#include "data/platform/processes.h"
#include "data/table/table.h"
#include "tests/testutil.h"

namespace zv {
namespace {

#ifdef _WIN32
const char* const kExe = ".exe";
#else
const char* const kExe = "";
#endif

TEST(ProcessesTest, QuotesWindowsArgumentsAsTheRuntimeSplitsThem) {
    struct Case {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"5334", "5334"},
        {"\\SIS\\FIRMA1\\", "\\SIS\\FIRMA1\\"},
        {"", "\"\""},
        {"C:\\Program Files\\QZ\\", "\"C:\\Program Files\\QZ\\\\\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\\"b c", "\"a\\\\\\\"b c\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteWindowsArgument(c.arg), c.quoted) << c.arg;
}

// A program started detached runs with its arguments and, once it ends,
// leaves the process list (no process is left behind unreaped, which would
// keep a wait for its end going forever). The program is a copy of
// zaverovod-dbf under a name no other test runs.
TEST(ProcessesTest, DetachedProgramRunsAndLeavesTheProcessList) {
    test::TempDir dir;
    dir.CopyFixture("SISERNSV.dbf");
    std::random_device rd;
    const std::string name = "zvdestacado" + std::to_string(rd() % 100000) + kExe;
    std::filesystem::copy_file(std::filesystem::path(ZV_TOOLS_DIR) /
                                   (std::string("zaverovod-dbf") + kExe),
                               dir.path() / name);
    test::WriteFile(dir.path() / "lote.tsv",
                    "append\tSISERNSV\t\tNO_REG=9001\tCOMPL=iniciado em separado\n");
    ASSERT_TRUE(StartDetachedProgram(dir.path() / name,
                                     {"aplicar", dir.str(), (dir.path() / "lote.tsv").string()})
                    .ok());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool appended = false, running = true;
    while (std::chrono::steady_clock::now() < deadline) {
        running = ProcessRunning(name);
        std::unique_ptr<Table> t;
        uint32_t count = 0;
        appended = Table::Open(dir.str(), "SISERNSV", TableOptions(), &t).ok() &&
                   t->PhysicalRecordCount(&count).ok() && count == 78;
        if (appended && !running) break;
        SleepMs(50);
    }
    EXPECT_TRUE(appended);
    EXPECT_FALSE(running) << name << " still in the process list";
}

TEST(ProcessesTest, StartingAMissingProgramFails) {
    test::TempDir dir;
    std::unique_ptr<ChildProcess> child;
    EXPECT_FALSE(StartProgram(dir.path() / (std::string("nao-existe") + kExe), {}, {}, {}, &child)
                     .ok());
    EXPECT_FALSE(StartDetachedProgram(dir.path() / (std::string("nao-existe") + kExe), {}).ok());
}

}  // namespace
}  // namespace zv
