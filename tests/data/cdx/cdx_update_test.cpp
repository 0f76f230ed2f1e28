// Changing tags: random inserts and deletes against an in-memory model,
// bulk builds, new files read back, rebuilds, the lock and the error cases.
#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <set>

#include "data/cdx/cdx_format.h"
#include "data/dbf/lock_scheme.h"
#include "tests/data/cdx/cdx_test_util.h"

namespace zv::test {
namespace {

struct PairLess {
    bool operator()(const CdxEntry& a, const CdxEntry& b) const {
        return cdx::ComparePair(a.key, a.recno, b.key, b.recno) < 0;
    }
};
using Model = std::set<CdxEntry, PairLess>;

// A number as an index key: the big-endian double with the sign bit set
// when not negative and every bit inverted when negative.
std::string NumberKey(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    bits = v >= 0 ? bits | (uint64_t{1} << 63) : ~bits;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i) key[i] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

// Random keys that share prefixes, end in pad bytes and repeat, so leaves
// use every compression case.
class KeyMaker {
public:
    KeyMaker(size_t key_length, CdxKeyKind kind, uint32_t seed)
        : key_length_(key_length), kind_(kind), rng_(seed) {}

    std::string Make(const Model& model) {
        if (kind_ == CdxKeyKind::kBinary) {
            const int pick = Uniform(0, 3);
            if (pick == 0) return NumberKey(Uniform(-50, 50));
            if (pick == 1) return NumberKey(Uniform(1, 2000));
            return NumberKey(Uniform(-100000, 100000) / 8.0);
        }
        std::string key;
        if (!model.empty() && Uniform(0, 1) == 0) {
            key = Nth(model, Uniform(0, static_cast<int>(model.size()) - 1)).key;
            const size_t keep = Uniform(0, static_cast<int>(key_length_));
            key.resize(keep);
        }
        static const char kAlphabet[] = " 0129AZ\xC7";
        const size_t len = Uniform(static_cast<int>(key.size()), static_cast<int>(key_length_));
        while (key.size() < len) key.push_back(kAlphabet[Uniform(0, 7)]);
        key.resize(key_length_, ' ');
        return key;
    }

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    static const CdxEntry& Nth(const Model& model, int n) {
        auto it = model.begin();
        std::advance(it, n);
        return *it;
    }

private:
    size_t key_length_;
    CdxKeyKind kind_;
    std::mt19937 rng_;
};

void ExpectMatchesModel(CdxTag* tag, const Model& model, CdxTreeStats* stats = nullptr) {
    CdxTreeStats counted;
    Status s = tag->Verify(&counted);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(counted.keys, model.size());
    std::vector<CdxEntry> all;
    ASSERT_TRUE(tag->Entries(&all).ok());
    ASSERT_TRUE(std::equal(all.begin(), all.end(), model.begin(), model.end()));
    if (stats != nullptr) *stats = counted;
}

struct RandomCase {
    const char* file;
    CdxKeyKind kind;
    int operations;
    uint32_t seed;
};

class RandomUpdateTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomUpdateTest, MixedInsertsAndDeletesMatchModel) {
    const RandomCase& c = GetParam();
    TempDir dir;
    auto cdx = OpenCopy(dir, std::string(c.file) + ".cdx");
    ASSERT_NE(cdx, nullptr);
    auto tag = OpenTag(cdx.get(), c.file, c.kind);
    ASSERT_NE(tag, nullptr);
    std::vector<CdxEntry> start;
    ASSERT_TRUE(tag->Entries(&start).ok());
    Model model(start.begin(), start.end());
    CdxTreeStats before;
    ExpectMatchesModel(tag.get(), model, &before);

    KeyMaker keys(tag->key_length(), c.kind, c.seed);
    for (int op = 1; op <= c.operations; ++op) {
        if (keys.Uniform(0, 99) < 65 || model.empty()) {
            CdxEntry e{keys.Make(model), static_cast<uint32_t>(keys.Uniform(1, 1 << 20))};
            if (model.count(e)) continue;
            Status s = tag->Insert(e.key, e.recno);
            ASSERT_TRUE(s.ok()) << "op " << op << ": " << s.message();
            model.insert(e);
        } else {
            const CdxEntry e = KeyMaker::Nth(model, keys.Uniform(0, int(model.size()) - 1));
            Status s = tag->Delete(e.key, e.recno);
            ASSERT_TRUE(s.ok()) << "op " << op << ": " << s.message();
            model.erase(e);
        }
        if (op % 500 == 0) ExpectMatchesModel(tag.get(), model);
    }
    CdxTreeStats after;
    ExpectMatchesModel(tag.get(), model, &after);
    EXPECT_GT(after.leaf_pages, before.leaf_pages);
    EXPECT_GT(after.levels, before.levels);
    Status free_list = cdx->VerifyFreeList();
    EXPECT_TRUE(free_list.ok()) << free_list.message();

    // A fresh handle reads the same tree.
    cdx.reset();
    tag.reset();
    ASSERT_TRUE(CdxFile::Open((dir.path() / (std::string(c.file) + ".cdx")).string(), &cdx).ok());
    tag = OpenTag(cdx.get(), c.file, c.kind);
    ExpectMatchesModel(tag.get(), model);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RandomUpdateTest,
                         ::testing::Values(RandomCase{"SIMOVITM", CdxKeyKind::kCharacter, 16000, 7},
                                           RandomCase{"SICDSNSV", CdxKeyKind::kBinary, 6000, 11}),
                         [](const auto& info) { return std::string(info.param.file); });

// A scratch compound file with one empty character tag.
struct ScratchFile {
    TempDir dir;
    std::unique_ptr<CdxFile> cdx;

    std::string path() const { return (dir.path() / "SCRATCH.cdx").string(); }
    void Create() {
        Status s = CdxFile::Create(path(), &cdx);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    void Reopen() {
        cdx.reset();
        Status s = CdxFile::Open(path(), &cdx);
        ASSERT_TRUE(s.ok()) << s.message();
    }
};

CdxNewTag NewTag(const std::string& name, uint16_t key_length,
                 CdxKeyKind kind = CdxKeyKind::kCharacter) {
    CdxNewTag def;
    def.name = name;
    def.key_expr = "EXPR_" + name;
    def.key_length = key_length;
    def.kind = kind;
    return def;
}

std::vector<CdxEntry> RandomEntries(size_t n, size_t key_length, uint32_t seed) {
    KeyMaker keys(key_length, CdxKeyKind::kCharacter, seed);
    Model model;
    std::vector<CdxEntry> out;
    for (uint32_t recno = 1; out.size() < n; ++recno) {
        CdxEntry e{keys.Make(model), recno};
        out.push_back(e);
        if (model.size() < 200) model.insert(e);  // prefixes to share
    }
    return out;
}

TEST(CdxBuild, BulkBuildEqualsOneByOneInserts) {
    ScratchFile f;
    f.Create();
    const std::vector<CdxEntry> entries = RandomEntries(20000, 50, 3);
    ASSERT_TRUE(f.cdx->AddTag(NewTag("BULK", 50), entries).ok());
    ASSERT_TRUE(f.cdx->AddTag(NewTag("ONEBYONE", 50), {}).ok());
    auto bulk = OpenTag(f.cdx.get(), "BULK", CdxKeyKind::kCharacter);
    auto single = OpenTag(f.cdx.get(), "ONEBYONE", CdxKeyKind::kCharacter);
    for (const CdxEntry& e : entries) ASSERT_TRUE(single->Insert(e.key, e.recno).ok());

    Model model(entries.begin(), entries.end());
    CdxTreeStats bulk_stats, single_stats;
    ExpectMatchesModel(bulk.get(), model, &bulk_stats);
    ExpectMatchesModel(single.get(), model, &single_stats);
    EXPECT_GE(single_stats.levels, 4u);
    EXPECT_LE(bulk_stats.leaf_pages, single_stats.leaf_pages);

    std::vector<CdxEntry> a, b;
    ASSERT_TRUE(WalkCursor(bulk.get(), true, &a).ok());
    ASSERT_TRUE(WalkCursor(single.get(), true, &b).ok());
    EXPECT_EQ(a, b);
}

// The bulk build sorts on the keys' first 8 bytes, then the rest, then the
// record number: keys shorter, as long as and longer than 8 bytes, equal
// first 8 bytes with the difference after them, bytes above 0x7F (which
// order after ASCII), equal keys on several records, all given backwards.
TEST(CdxBuild, BulkBuildOrdersByWholeKeyThenRecord) {
    struct Case {
        uint16_t key_length;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {1, {"b", "a", "\xE9", "a", " ", "\x01"}},
        {3, {"ab", "abc", "a\xFF", "ab ", "abc", "\x80ab"}},
        {8, {"AAAAAAAB", "AAAAAAAA", "\xC1AAAAAA", "AAAAAAAB", "AAAAAAA"}},
        {9, {"AAAAAAAAB", "AAAAAAAAA", "AAAAAAAA\xE9", "AAAAAAAA", "AAAAAAAAB", "AAAAAAA\x80A"}},
        {17, {"12345678ZZZZZZZZZ", "12345678AAAAAAAAZ", "12345678AAAAAAAA\x81",
              "12345678AAAAAAAAZ", "12345678", "1234567\xE9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key length " + std::to_string(c.key_length));
        ScratchFile f;
        f.Create();
        std::vector<CdxEntry> entries;
        // Several records per key, record numbers descending as given.
        uint32_t recno = static_cast<uint32_t>(c.keys.size() * 3);
        for (int copy = 0; copy < 3; ++copy)
            for (const std::string& k : c.keys) entries.push_back(CdxEntry{k, recno--});
        ASSERT_TRUE(f.cdx->AddTag(NewTag("T", c.key_length), entries).ok());
        auto tag = OpenTag(f.cdx.get(), "T", CdxKeyKind::kCharacter);
        for (CdxEntry& e : entries) e.key.resize(c.key_length, ' ');
        std::vector<CdxEntry> want = entries;
        std::sort(want.begin(), want.end(), PairLess());
        std::vector<CdxEntry> got;
        ASSERT_TRUE(tag->Entries(&got).ok());
        EXPECT_EQ(got, want);
        EXPECT_TRUE(tag->Verify().ok());
    }
}

TEST(CdxBuild, NewFileReadsBackWithTheFixtureConventions) {
    ScratchFile f;
    f.Create();
    CdxNewTag codigo = NewTag("codigo", 5);
    codigo.key_expr = "CODIGO_CLI";
    CdxNewTag ativos = NewTag("ATIVOS", 5);
    ativos.key_expr = "CODIGO_CLI";
    ativos.for_expr = "STATUS_CLI <> \"I\"";
    CdxNewTag numero = NewTag("NUMERO", 8, CdxKeyKind::kBinary);
    numero.key_expr = "NO_REG";
    numero.unique = true;
    ASSERT_TRUE(f.cdx->AddTag(codigo, {{"  100", 1}, {"    7", 2}, {"  100", 3}}).ok());
    ASSERT_TRUE(f.cdx->AddTag(ativos, {{"  100", 1}}).ok());
    ASSERT_TRUE(
        f.cdx->AddTag(numero, {{NumberKey(2), 1}, {NumberKey(1), 2}, {NumberKey(2), 3}}).ok());
    f.Reopen();

    std::vector<CdxTagInfo> tags;
    ASSERT_TRUE(f.cdx->ListTags(&tags).ok());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "ATIVOS");
    EXPECT_EQ(tags[0].for_expr, ativos.for_expr);
    EXPECT_EQ(tags[0].options, 0x68);
    EXPECT_EQ(tags[1].name, "CODIGO");
    EXPECT_EQ(tags[1].key_expr, "CODIGO_CLI");
    EXPECT_EQ(tags[1].options, 0x60);
    EXPECT_EQ(tags[1].header_offset, 1536u);
    EXPECT_EQ(tags[2].options, 0x61);
    EXPECT_TRUE(tags[2].unique);

    auto tag = OpenTag(f.cdx.get(), "CODIGO", CdxKeyKind::kCharacter);
    std::vector<CdxEntry> all;
    ASSERT_TRUE(tag->Entries(&all).ok());
    EXPECT_EQ(all, (std::vector<CdxEntry>{{"    7", 2}, {"  100", 1}, {"  100", 3}}));
    auto num = OpenTag(f.cdx.get(), "NUMERO", CdxKeyKind::kBinary);
    ASSERT_TRUE(num->Entries(&all).ok());
    EXPECT_EQ(all, (std::vector<CdxEntry>{{NumberKey(1), 2}, {NumberKey(2), 1}}));
    bool added = true;
    ASSERT_TRUE(num->Insert(NumberKey(1), 9, &added).ok());
    EXPECT_FALSE(added);

    // Header bytes as the other engine writes them: see the FIRMA1 files.
    const std::string bytes = ReadFile(f.path());
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x04\x00\x00", 4));  // root 1024
    EXPECT_EQ(bytes.substr(12, 8), std::string("\x0A\x00\xE0\x01\x00\x04\x00\x02", 8));
    EXPECT_EQ(bytes.substr(504, 8), std::string("\x01\x00\x01\x00\x00\x00\x01\x00", 8));
    const std::string h = bytes.substr(1536, 1024);
    EXPECT_EQ(h.substr(0, 4), std::string("\x00\x0A\x00\x00", 4));  // root just after
    EXPECT_EQ(h.substr(12, 8), std::string("\x05\x00\x60\x01\x00\x04\x00\x02", 8));
    EXPECT_EQ(h.substr(504, 8), std::string("\x0B\x00\x01\x00\x00\x00\x0B\x00", 8));
    EXPECT_EQ(h.substr(512, 12), std::string("CODIGO_CLI\0\0", 12));
    // Directory leaf: rb 16, db 4, tb 4, 3-byte entries.
    EXPECT_EQ(bytes.substr(1024 + 14, 10),
              std::string("\xFF\xFF\x00\x00\x0F\x0F\x10\x04\x04\x03", 10));
}

TEST(CdxBuild, DeletingEverythingFreesPagesForReuse) {
    ScratchFile f;
    f.Create();
    const std::vector<CdxEntry> entries = RandomEntries(3000, 20, 5);
    ASSERT_TRUE(f.cdx->AddTag(NewTag("T", 20), entries).ok());
    auto tag = OpenTag(f.cdx.get(), "T", CdxKeyKind::kCharacter);
    for (const CdxEntry& e : entries) ASSERT_TRUE(tag->Delete(e.key, e.recno).ok());
    ExpectMatchesModel(tag.get(), Model());
    const uintmax_t size = std::filesystem::file_size(f.path());
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(tag->Insert(entries[i].key, entries[i].recno).ok());
    ExpectMatchesModel(tag.get(), Model(entries.begin(), entries.begin() + 1000));
    EXPECT_EQ(std::filesystem::file_size(f.path()), size);
    uint64_t free_pages = 0;
    ASSERT_TRUE(f.cdx->VerifyFreeList(&free_pages).ok());
    EXPECT_GT(free_pages, 0u);

    // A page both free and in use is found: make the root the list's head.
    std::string bytes = ReadFile(f.path());
    const uint32_t root = cdx::GetU32(bytes.data() + tag->info().header_offset);
    cdx::PutU32(bytes.data() + cdx::kHdrFreeList, root);
    WriteFile(f.path(), bytes);
    Status s = f.cdx->VerifyFreeList();
    EXPECT_TRUE(s.IsCorruption());
    EXPECT_NE(s.message().find("livre e em uso pela tag T"), std::string::npos) << s.message();
}

TEST(CdxBuild, RebuildKeepsTagAndReplacesKeys) {
    TempDir dir;
    auto cdx = OpenCopy(dir, "SIMOVITM.cdx");
    auto tag = OpenTag(cdx.get(), "SIMOVITM", CdxKeyKind::kCharacter);
    std::vector<CdxEntry> entries;
    ASSERT_TRUE(tag->Entries(&entries).ok());
    entries.erase(entries.begin() + 100, entries.begin() + 200);
    std::vector<CdxEntry> shuffled(entries.rbegin(), entries.rend());
    Status s = cdx->RebuildTag("simovitm", CdxKeyKind::kCharacter, shuffled);
    ASSERT_TRUE(s.ok()) << s.message();
    ExpectMatchesModel(tag.get(), Model(entries.begin(), entries.end()));
    const std::string bytes = ReadFile(dir.path() / "SIMOVITM.cdx");
    EXPECT_NE(cdx::GetU32(bytes.data() + cdx::kHdrFreeList), 0u);  // old pages freed
    // A second rebuild takes its pages from those freed by the first.
    ASSERT_TRUE(cdx->RebuildTag("SIMOVITM", CdxKeyKind::kCharacter, entries).ok());
    EXPECT_EQ(ReadFile(dir.path() / "SIMOVITM.cdx").size(), bytes.size());
    ExpectMatchesModel(tag.get(), Model(entries.begin(), entries.end()));
    std::vector<CdxTagInfo> tags;
    ASSERT_TRUE(cdx->ListTags(&tags).ok());
    EXPECT_EQ(tags[0].key_expr, "CODITM_MOV+DTOS(DATMOV)+TIPOMOV");
}

TEST(CdxCursorTest, FollowsChangesMadeThroughTheSameFile) {
    ScratchFile f;
    f.Create();
    ASSERT_TRUE(f.cdx->AddTag(NewTag("T", 3), {{"AAA", 1}, {"BBB", 2}, {"CCC", 3}}).ok());
    auto tag = OpenTag(f.cdx.get(), "T", CdxKeyKind::kCharacter);
    CdxCursor c(tag.get());
    ASSERT_TRUE(c.SeekEntry("BBB", 2).ok());
    ASSERT_TRUE(tag->Delete("BBB", 2).ok());  // the entry under the cursor
    ASSERT_TRUE(c.Next().ok());
    ASSERT_TRUE(c.Valid());
    EXPECT_EQ(c.key(), "CCC");
    ASSERT_TRUE(tag->Insert("BBC", 7).ok());
    ASSERT_TRUE(c.Prev().ok());
    EXPECT_EQ(c.key(), "BBC");
    ASSERT_TRUE(tag->Delete("CCC", 3).ok());
    ASSERT_TRUE(c.Next().ok());
    EXPECT_FALSE(c.Valid());

    bool found = false;
    ASSERT_TRUE(c.Seek("BB", &found).ok());  // a partial key finds its first match
    EXPECT_TRUE(found);
    EXPECT_EQ(c.key(), "BBC");
    ASSERT_TRUE(c.Seek("B", &found).ok());
    EXPECT_TRUE(found);
    ASSERT_TRUE(c.Seek("BBD", &found).ok());
    EXPECT_FALSE(found);
    EXPECT_FALSE(c.Valid());
}

TEST(CdxLock, SecondHandleWaitsForTheLockThenSeesTheChange) {
    ScratchFile f;
    f.Create();
    ASSERT_TRUE(f.cdx->AddTag(NewTag("T", 4), {{"KEY1", 1}}).ok());
    std::unique_ptr<CdxFile> other;
    ASSERT_TRUE(CdxFile::Open(f.path(), &other).ok());
    auto mine = OpenTag(f.cdx.get(), "T", CdxKeyKind::kCharacter);
    auto theirs = OpenTag(other.get(), "T", CdxKeyKind::kCharacter);

    const std::string before = ReadFile(f.path()).substr(cdx::kHdrChangeCounter, 4);
    {
        CdxUpdateScope scope(f.cdx.get());
        ASSERT_TRUE(scope.status().ok());
        ASSERT_TRUE(mine->Insert("KEY2", 2).ok());
        ASSERT_TRUE(mine->Delete("KEY1", 1).ok());
        EXPECT_TRUE(CdxUpdateScope(other.get(), 50).status().IsLocked());
        EXPECT_TRUE(other->BeginUpdate(0).IsLocked());
    }

    // One batch, one increment of the big-endian change counter.
    const std::string after = ReadFile(f.path()).substr(cdx::kHdrChangeCounter, 4);
    EXPECT_EQ(cdx::GetU32BE(after.data()), cdx::GetU32BE(before.data()) + 1);

    ASSERT_TRUE(theirs->Insert("KEY3", 3).ok());
    std::vector<CdxEntry> all;
    ASSERT_TRUE(mine->Entries(&all).ok());
    EXPECT_EQ(all, (std::vector<CdxEntry>{{"KEY2", 2}, {"KEY3", 3}}));
}

TEST(CdxBuild, ManyTagsSplitTheDirectory) {
    ScratchFile f;
    f.Create();
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%03d_%c", (i * 37) % 120, 'A' + i % 26);
        names.push_back(name);
        ASSERT_TRUE(f.cdx->AddTag(NewTag(name, 6), {{name, static_cast<uint32_t>(i + 1)}}).ok());
    }
    f.Reopen();
    ASSERT_TRUE(f.cdx->VerifyDirectory().ok());
    std::vector<CdxTagInfo> tags;
    ASSERT_TRUE(f.cdx->ListTags(&tags).ok());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(tags.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(tags[i].name, names[i]);
        auto tag = OpenTag(f.cdx.get(), names[i], CdxKeyKind::kCharacter);
        std::vector<CdxEntry> all;
        ASSERT_TRUE(tag->Entries(&all).ok());
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].key, names[i]);
    }
}

TEST(CdxErrors, ReadOnlyFileReadsButRefusesChanges) {
    TempDir dir;
    dir.CopyFixture("CODITEM.cdx");
    const auto path = dir.path() / "CODITEM.cdx";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    if (std::ofstream(path, std::ios::app)) GTEST_SKIP() << "this user writes read-only files";
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::Open(path.string(), &cdx).ok());
    EXPECT_FALSE(cdx->writable());
    auto tag = OpenTag(cdx.get(), "CODITEM", CdxKeyKind::kCharacter);
    EXPECT_TRUE(tag->Verify().ok());
    EXPECT_TRUE(tag->Insert("    3", 99).IsIOError());
    EXPECT_TRUE(cdx->BeginUpdate().IsIOError());
    EXPECT_TRUE(cdx->AddTag(NewTag("NEW", 4), {}).IsIOError());
}

TEST(CdxErrors, RefusedCallsChangeNothing) {
    ScratchFile f;
    f.Create();
    ASSERT_TRUE(f.cdx->AddTag(NewTag("T", 4), {{"KEY1", 1}}).ok());
    auto tag = OpenTag(f.cdx.get(), "T", CdxKeyKind::kCharacter);
    const std::string before = ReadFile(f.path());

    struct Case {
        const char* what;
        Status status;
        Status::Code code;
    };
    CdxNewTag bad_name = NewTag("T", 4);
    bad_name.name = "1ABC";
    CdxNewTag too_long = NewTag("LONG", 241);
    CdxNewTag big_expr = NewTag("BIG", 4);
    big_expr.key_expr.assign(511, 'X');
    using C = Status::Code;
    const Case cases[] = {
        {"key too long", tag->Insert("KEY10", 2), C::kInvalidArgument},
        {"record 0", tag->Insert("KEY2", 0), C::kInvalidArgument},
        {"pair present", tag->Insert("KEY1", 1), C::kInvalidArgument},
        {"delete absent pair", tag->Delete("KEY1", 2), C::kNotFound},
        {"delete absent key", tag->Delete("KEY0", 1), C::kNotFound},
        {"tag exists", f.cdx->AddTag(NewTag("t", 4), {}), C::kInvalidArgument},
        {"bad tag name", f.cdx->AddTag(bad_name, {}), C::kInvalidArgument},
        {"key length", f.cdx->AddTag(too_long, {}), C::kInvalidArgument},
        {"expression", f.cdx->AddTag(big_expr, {}), C::kInvalidArgument},
        {"entry twice", f.cdx->AddTag(NewTag("DUP", 4), {{"A", 1}, {"A", 1}}), C::kInvalidArgument},
        {"no such tag", f.cdx->RebuildTag("NONE", CdxKeyKind::kCharacter, {}), C::kNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.code(), c.code) << c.what << ": " << c.status.message();
        EXPECT_FALSE(c.status.message().empty()) << c.what;
    }
    EXPECT_EQ(ReadFile(f.path()), before);
    EXPECT_TRUE(CdxFile::Create(f.path(), &f.cdx).IsIOError());
}

}  // namespace
}  // namespace zv::test
