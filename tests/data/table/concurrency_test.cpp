// Two processes appending to one table at the same time: every record of
// both survives intact, none overwrites another.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "data/table/table.h"
#include "tests/testutil.h"

namespace zv {
namespace {

pid_t Spawn(const std::string& tool, const std::string& folder, const std::string& batch) {
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        execl(tool.c_str(), tool.c_str(), "aplicar", folder.c_str(), batch.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(ConcurrencyTest, TwoProcessesAppendingKeepEveryRecord) {
    test::TempDir dir;
    dir.CopyFixture("SISERNSV.dbf");
    const int kPerProcess = 2000;
    for (const char* who : {"A", "B"}) {
        std::ofstream batch(dir.path() / (std::string("lote") + who + ".tsv"));
        for (int i = 1; i <= kPerProcess; ++i)
            batch << "append\tSISERNSV\t\tNO_REG=" << i << "\tTIPO_REG=16\tCODIGO_NFP=" << who
                  << "\tQTDE=" << i << ".5000\tCOMPL=processo " << who << " linha " << i << "\n";
    }
    std::string tool = std::string(ZV_TOOLS_DIR) + "/zaverovod-dbf";
    pid_t a = Spawn(tool, dir.str(), (dir.path() / "loteA.tsv").string());
    pid_t b = Spawn(tool, dir.str(), (dir.path() / "loteB.tsv").string());
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);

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

}  // namespace
}  // namespace zv
#endif
