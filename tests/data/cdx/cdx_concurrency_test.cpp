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

// Seeks keep interior pages between calls (the seek cache); another
// handle's finished changes move the change counter, so every seek after
// them answers as a handle that keeps nothing: new keys found through new
// roots and split pages, deleted keys gone, this handle's own changes seen.
TEST(CdxConcurrency, SeeksAfterAnotherHandlesChangesAnswerAsAFreshHandle) {
    TempDir dir;
    const std::string path = (dir.path() / "SHARED.cdx").string();
    std::unique_ptr<CdxFile> created;
    ASSERT_TRUE(CdxFile::Create(path, &created).ok());
    std::vector<CdxEntry> first;
    for (int i = 0; i < 300; ++i) first.push_back({StableKey(i), static_cast<uint32_t>(i + 1)});
    CdxNewTag def;
    def.name = "T";
    def.key_expr = "K";
    def.key_length = 10;
    ASSERT_TRUE(created->AddTag(def, first).ok());
    created.reset();

    std::unique_ptr<CdxFile> reader_file, writer_file;
    ASSERT_TRUE(CdxFile::Open(path, &reader_file).ok());
    ASSERT_TRUE(CdxFile::Open(path, &writer_file).ok());
    auto reader = OpenTag(reader_file.get(), "T", CdxKeyKind::kCharacter);
    auto writer = OpenTag(writer_file.get(), "T", CdxKeyKind::kCharacter);
    CdxCursor rc(reader.get());
    auto expect_same = [&](const std::vector<CdxEntry>& present, const std::vector<CdxEntry>& absent,
                           const char* stage) {
        std::unique_ptr<CdxFile> fresh_file;
        ASSERT_TRUE(CdxFile::Open(path, &fresh_file).ok());
        auto fresh = OpenTag(fresh_file.get(), "T", CdxKeyKind::kCharacter);
        CdxCursor fc(fresh.get());
        for (const auto* list : {&present, &absent}) {
            for (const CdxEntry& e : *list) {
                Status a = rc.SeekEntry(e.key, e.recno), b = fc.SeekEntry(e.key, e.recno);
                EXPECT_EQ(a.ok(), list == &present) << stage << " " << e.key << "/" << e.recno << ": "
                                                   << a.message();
                EXPECT_EQ(a.ok(), b.ok()) << stage << " " << e.key;
                bool fa = false, fb = false;
                ASSERT_TRUE(rc.Seek(e.key, &fa).ok());
                ASSERT_TRUE(fc.Seek(e.key, &fb).ok());
                EXPECT_EQ(fa, fb) << stage << " " << e.key;
                EXPECT_EQ(rc.Valid() ? rc.recno() : 0u, fc.Valid() ? fc.recno() : 0u) << stage << " " << e.key;
            }
        }
    };
    expect_same(first, {}, "as built");

    // The writer grows the tree by levels (new roots, split interior
    // pages) and deletes half of the first keys.
    std::vector<CdxEntry> added, removed, kept;
    for (int i = 0; i < 20000; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "S%05d%c", (i * 7919) % 3000, 'a' + i % 26);
        added.push_back({buf, static_cast<uint32_t>(1000 + i)});
        ASSERT_TRUE(writer->Insert(added.back().key, added.back().recno).ok());
    }
    for (size_t i = 0; i < first.size(); ++i) {
        if (i % 2 == 0) {
            ASSERT_TRUE(writer->Delete(first[i].key, first[i].recno).ok());
            removed.push_back(first[i]);
        } else {
            kept.push_back(first[i]);
        }
    }
    std::vector<CdxEntry> present = kept;
    present.insert(present.end(), added.begin(), added.end());
    expect_same(present, removed, "after the other handle's changes");

    // The writer empties the tag (its pages go to the free list) and fills
    // it again with other keys, on reused pages.
    for (const CdxEntry& e : present) ASSERT_TRUE(writer->Delete(e.key, e.recno).ok());
    removed.insert(removed.end(), present.begin(), present.end());
    present.clear();
    for (int i = 0; i < 6000; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%05d", i % 2 ? 'A' : 'Z', (i * 7919) % 6000);
        present.push_back({buf, static_cast<uint32_t>(50000 + i)});
        ASSERT_TRUE(writer->Insert(present.back().key, present.back().recno).ok());
    }
    expect_same(present, removed, "after the tag was emptied and refilled");
    kept = present;

    // The reader's own insert and delete.
    ASSERT_TRUE(reader->Insert("S99999z", 777777).ok());
    ASSERT_TRUE(reader->Delete(kept[0].key, kept[0].recno).ok());
    present.push_back({"S99999z", 777777});
    removed.push_back(kept[0]);
    present.erase(present.begin());
    expect_same(present, removed, "after its own changes");
    CdxTreeStats stats;
    ASSERT_TRUE(reader->Verify(&stats).ok());
    EXPECT_GE(stats.levels, 2u);
}

}  // namespace
}  // namespace zv::test
#endif
