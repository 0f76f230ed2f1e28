// Damaged index files: each fault gives Corruption with a message naming
// the page, and no call crashes, hangs or reads outside its buffers.
#include <functional>
#include <random>

#include "data/cdx/cdx_format.h"
#include "data/cdx/cdx_node.h"
#include "tests/data/cdx/cdx_test_util.h"

namespace zv::test {
namespace {

// Offsets in SIMOVITM.cdx (three levels), found by reading its pages.
struct Layout {
    uint32_t header = 0;          // tag header
    uint32_t root = 0;            // interior root
    uint32_t interior = 0;        // first child of the root
    uint32_t leaf = 0;            // second leaf of the tag
    uint32_t next_leaf = 0;       // the leaf after it
    uint32_t next_leaf_key0 = 0;  // where the stored bytes of its first key begin
};

Layout FindLayout(const std::string& bytes) {
    Layout l;
    cdx::Node dir, node;
    EXPECT_EQ(cdx::DecodeNode(bytes.data() + 1024, 10, ' ', &dir), "");
    l.header = dir.entries.at(0).recno;
    l.root = cdx::GetU32(bytes.data() + l.header);
    EXPECT_EQ(cdx::DecodeNode(bytes.data() + l.root, 17, ' ', &node), "");
    l.interior = node.branches.at(0).child;
    EXPECT_EQ(cdx::DecodeNode(bytes.data() + l.interior, 17, ' ', &node), "");
    l.leaf = node.branches.at(1).child;
    EXPECT_EQ(cdx::DecodeNode(bytes.data() + l.leaf, 17, ' ', &node), "");
    l.next_leaf = node.right;
    EXPECT_EQ(cdx::DecodeNode(bytes.data() + l.next_leaf, 17, ' ', &node), "");
    l.next_leaf_key0 =
        l.next_leaf + cdx::kPageSize - (17 - cdx::TrailCount(node.entries.at(0).key, ' '));
    return l;
}

void Put32(std::string* bytes, size_t at, uint32_t v) { cdx::PutU32(bytes->data() + at, v); }
void Put32BE(std::string* bytes, size_t at, uint32_t v) { cdx::PutU32BE(bytes->data() + at, v); }

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Runs every reading and writing call on the tag; each must come back, with
// OK or Corruption. Returns the status of the forward walk.
Status ExerciseEverything(CdxFile* cdx, CdxTag* tag) {
    std::vector<CdxEntry> all;
    const Status walk = tag->Entries(&all);
    std::vector<Status> results{walk};
    uint64_t count = 0;
    results.push_back(tag->Count(&count));
    std::vector<CdxEntry> cursor;
    results.push_back(WalkCursor(tag, false, &cursor));
    results.push_back(WalkCursor(tag, true, &cursor));
    CdxCursor c(tag);
    for (const char* key : {"", "    1", "   10", "  102", "\xFF"}) results.push_back(c.Seek(key));
    std::string key;
    results.push_back(tag->FindRecord(5892, &key));
    results.push_back(tag->Verify());
    results.push_back(tag->Insert("   10202601020001", 9999));
    results.push_back(tag->Delete("   10202601020001", 9999));
    std::vector<CdxTagInfo> tags;
    results.push_back(cdx->ListTags(&tags));
    for (const Status& s : results)
        EXPECT_TRUE(s.ok() || s.IsCorruption() || s.IsNotFound()) << s.message();
    return walk;
}

struct DamageCase {
    const char* name;
    std::function<void(std::string*, const Layout&)> damage;
    // Substring Verify() must report; {page} stands for the page named.
    std::string verify_says;
    std::function<uint32_t(const Layout&)> page;  // page the message names
    bool walk_fails;
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, ReportsCorruptionWithoutCrashing) {
    const DamageCase& c = GetParam();
    TempDir dir;
    dir.CopyFixture("SIMOVITM.cdx");
    const auto path = dir.path() / "SIMOVITM.cdx";
    std::string bytes = ReadFile(path);
    const Layout layout = FindLayout(bytes);
    c.damage(&bytes, layout);
    WriteFile(path, bytes);

    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::Open(path.string(), &cdx).ok());
    auto tag = OpenTag(cdx.get(), "SIMOVITM", CdxKeyKind::kCharacter);
    ASSERT_NE(tag, nullptr);

    Status verify = tag->Verify();
    ASSERT_TRUE(verify.IsCorruption()) << verify.message();
    EXPECT_NE(verify.message().find(c.verify_says), std::string::npos) << verify.message();
    EXPECT_NE(verify.message().find("SIMOVITM.cdx danificado"), std::string::npos);
    EXPECT_NE(verify.message().find("tag SIMOVITM, página " + Hex(c.page(layout))),
              std::string::npos)
        << verify.message();

    Status walk = ExerciseEverything(cdx.get(), tag.get());
    EXPECT_EQ(walk.IsCorruption(), c.walk_fails) << walk.message();
}

const DamageCase kDamageCases[] = {
    {"Truncated", [](std::string* b, const Layout& l) { b->resize(l.leaf + 100); },
     "fora do arquivo", [](const Layout& l) { return l.root; }, true},
    {"ChildPointerPastEnd",
     [](std::string* b, const Layout& l) { Put32BE(b, l.root + 12 + 17 + 4, 0x7FFFFE00); },
     "ponteiro de página 0x7FFFFE00 fora do arquivo", [](const Layout& l) { return l.root; }, true},
    {"ChildPointerUnaligned",
     [](std::string* b, const Layout& l) { Put32BE(b, l.interior + 12 + 25 + 21, l.leaf + 7); },
     "ponteiro de página", [](const Layout& l) { return l.interior; }, false},
    {"SiblingPointsBack",
     [](std::string* b, const Layout& l) { Put32(b, l.next_leaf + 8, l.leaf); }, "irmão direito",
     [](const Layout& l) { return l.next_leaf; }, true},
    {"SiblingPointsToItself", [](std::string* b, const Layout& l) { Put32(b, l.leaf + 8, l.leaf); },
     "irmão direito", [](const Layout& l) { return l.leaf; }, true},
    {"ChildIsTheRoot",
     [](std::string* b, const Layout& l) { Put32BE(b, l.interior + 12 + 21, l.root); },
     "alcançada duas vezes", [](const Layout& l) { return l.interior; }, true},
    {"LeafEntryWidthZero", [](std::string* b, const Layout& l) { (*b)[l.leaf + 23] = 0; },
     "larguras", [](const Layout& l) { return l.leaf; }, true},
    {"LeafCountTooLarge",
     [](std::string* b, const Layout& l) { cdx::PutU16(b->data() + l.leaf + 2, 0xFFFF); },
     "mais do que cabem", [](const Layout& l) { return l.leaf; }, true},
    {"LeafKeysOutOfOrder",
     // Every key of the next leaf shares this first byte.
     [](std::string* b, const Layout& l) { (*b)[l.next_leaf_key0] = '\x01'; }, "fora de ordem",
     [](const Layout& l) { return l.next_leaf; }, false},
    {"LeafFreeSpaceWrong",
     [](std::string* b, const Layout& l) { cdx::PutU16(b->data() + l.leaf + 12, 3); },
     "espaço livre", [](const Layout& l) { return l.leaf; }, false},
    {"InteriorKeyAboveChild",
     [](std::string* b, const Layout& l) {
         Put32BE(b, l.root + 12 + 17, cdx::GetU32BE(b->data() + l.root + 12 + 17) + 1);
     },
     "difere da maior chave", [](const Layout& l) { return l.root; }, false},
};

INSTANTIATE_TEST_SUITE_P(Simovitm, DamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedFile, BadHeadersAreRefusedOnOpen) {
    struct Case {
        const char* name;
        std::function<void(std::string*)> damage;
        Status::Code code;
        const char* says;
    };
    const Case cases[] = {
        {"short file", [](std::string* b) { b->resize(700); }, Status::Code::kCorruption,
         "menor que o cabeçalho"},
        {"key length", [](std::string* b) { (*b)[12] = 11; }, Status::Code::kCorruption,
         "tamanho de chave 11"},
        {"not compact", [](std::string* b) { (*b)[14] = 0; }, Status::Code::kNotSupported,
         "compacto"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.CopyFixture("CODITEM.cdx");
        const auto path = dir.path() / "CODITEM.cdx";
        std::string bytes = ReadFile(path);
        c.damage(&bytes);
        WriteFile(path, bytes);
        std::unique_ptr<CdxFile> cdx;
        Status s = CdxFile::Open(path.string(), &cdx);
        EXPECT_EQ(s.code(), c.code) << c.name << ": " << s.message();
        EXPECT_NE(s.message().find(c.says), std::string::npos) << c.name << ": " << s.message();
    }
}

TEST(DamagedFile, TagHeaderPastTheEndIsReported) {
    TempDir dir;
    dir.CopyFixture("CODITEM.cdx");
    const auto path = dir.path() / "CODITEM.cdx";
    std::string bytes = ReadFile(path);
    // The directory leaf holds one 3-byte entry; its recno is the header
    // offset in the low 16 bits.
    bytes[1024 + 24] = '\x00';
    bytes[1024 + 25] = '\x7E';
    WriteFile(path, bytes);
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::Open(path.string(), &cdx).ok());
    std::unique_ptr<CdxTag> tag;
    Status s = cdx->GetTag("CODITEM", CdxKeyKind::kCharacter, &tag);
    EXPECT_TRUE(s.IsCorruption()) << s.message();
    EXPECT_NE(s.message().find("0x7E00 fora do arquivo"), std::string::npos) << s.message();
}

// Random bytes written over node pages: whatever they make of the tree,
// every call returns.
TEST(DamagedFile, RandomlyOverwrittenPagesNeverCrash) {
    std::mt19937 rng(1234);
    const std::string original = ReadFile(FixtureDir() / "SIMOVITM.cdx");
    const uint32_t pages = static_cast<uint32_t>(original.size() / cdx::kPageSize);
    for (int round = 0; round < 150; ++round) {
        TempDir dir;
        const auto path = dir.path() / "SIMOVITM.cdx";
        std::string bytes = original;
        const int hits = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < hits; ++i) {
            const uint32_t page = 2 + rng() % (pages - 2);  // leave the file header
            const uint32_t at = page * cdx::kPageSize + rng() % 64 * (rng() % 2 ? 1 : 8);
            bytes[at % bytes.size()] = static_cast<char>(rng());
        }
        WriteFile(path, bytes);
        std::unique_ptr<CdxFile> cdx;
        ASSERT_TRUE(CdxFile::Open(path.string(), &cdx).ok());
        std::unique_ptr<CdxTag> tag;
        Status s = cdx->GetTag("SIMOVITM", CdxKeyKind::kCharacter, &tag);
        if (!s.ok()) continue;
        ExerciseEverything(cdx.get(), tag.get());
    }
}

}  // namespace
}  // namespace zv::test
