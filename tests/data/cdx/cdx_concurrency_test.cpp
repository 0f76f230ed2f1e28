// Another process changing the tag while this one reads without the lock:
// the write ordering (cdx_file.h) must keep every key that is not being
// changed visible to seeks and walks, with no damage reported.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "tests/data/cdx/cdx_test_util.h"

namespace zv::test {
namespace {

std::string StableKey(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "S%05d", i * 10);
    return buf;
}

// The writer: inserts keys between the stable ones (so leaves and interior
// pages split around them), deleting some again. Exits 0 on success.
[[noreturn]] void RunWriter(const std::string& path, int operations) {
    std::unique_ptr<CdxFile> cdx;
    if (!CdxFile::Open(path, &cdx).ok()) _exit(2);
    std::unique_ptr<CdxTag> tag;
    if (!cdx->GetTag("T", CdxKeyKind::kCharacter, &tag).ok()) _exit(3);
    std::mt19937 rng(77);
    std::vector<CdxEntry> mine;
    for (int op = 0; op < operations; ++op) {
        if (mine.empty() || rng() % 4 != 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "S%05u%c", static_cast<unsigned>(rng() % 20000),
                          'a' + static_cast<int>(rng() % 26));
            CdxEntry e{buf, 100000 + static_cast<uint32_t>(op)};
            if (!tag->Insert(e.key, e.recno).ok()) _exit(4);
            mine.push_back(e);
        } else {
            const size_t i = rng() % mine.size();
            if (!tag->Delete(mine[i].key, mine[i].recno).ok()) _exit(5);
            mine.erase(mine.begin() + i);
        }
    }
    _exit(0);
}

TEST(CdxConcurrency, ReaderWithoutLockSeesStableKeysWhileAnotherProcessWrites) {
    TempDir dir;
    const std::string path = (dir.path() / "SHARED.cdx").string();
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::Create(path, &cdx).ok());
    std::vector<CdxEntry> stable;
    for (int i = 0; i < 2000; ++i) stable.push_back({StableKey(i), static_cast<uint32_t>(i + 1)});
    CdxNewTag def;
    def.name = "T";
    def.key_expr = "K";
    def.key_length = 10;
    ASSERT_TRUE(cdx->AddTag(def, stable).ok());
    auto tag = OpenTag(cdx.get(), "T", CdxKeyKind::kCharacter);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunWriter(path, 6000);

    std::mt19937 rng(5);
    int seeks = 0, walks = 0, status = 0;
    CdxCursor c(tag.get());
    while (waitpid(child, &status, WNOHANG) == 0) {
        for (int i = 0; i < 200; ++i, ++seeks) {
            const CdxEntry& e = stable[rng() % stable.size()];
            Status s = c.SeekEntry(e.key, e.recno);
            ASSERT_TRUE(s.ok()) << "seek " << seeks << ": " << s.message() << " landed "
                                << (c.Valid() ? c.key() + "/" + std::to_string(c.recno())
                                              : std::string("nowhere"))
                                << " wanted " << e.key;
        }
        // A forward walk meets every stable key once, in order.
        size_t next = 0;
        ASSERT_TRUE(c.First().ok());
        while (c.Valid()) {
            if (next < stable.size() && c.recno() == stable[next].recno) ++next;
            Status s = c.Next();
            ASSERT_TRUE(s.ok()) << "walk " << walks << ": " << s.message();
        }
        EXPECT_EQ(next, stable.size()) << "walk " << walks;
        ++walks;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(walks, 0);
    CdxTreeStats stats;
    Status s = tag->Verify(&stats);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_GE(stats.levels, 2u);
}

}  // namespace
}  // namespace zv::test
#endif
