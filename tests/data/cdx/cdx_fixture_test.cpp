// Reading the index files of the independent xBase engine (FIRMA1): every
// tag, in order, with its exact key bytes; seeks; backward walks; and the
// page codec reproducing the engine's pages byte for byte.
#include <map>
#include <set>

#include "data/cdx/cdx_format.h"
#include "data/cdx/cdx_node.h"
#include "tests/data/cdx/cdx_test_util.h"

namespace zv::test {
namespace {

class FixtureTagTest : public ::testing::TestWithParam<FixtureTag> {
protected:
    void SetUp() override {
        cdx_ = OpenCopy(dir_, GetParam().file);
        ASSERT_NE(cdx_, nullptr);
        tag_ = OpenTag(cdx_.get(), GetParam().tag, GetParam().kind());
        ASSERT_NE(tag_, nullptr);
        expected_ = ExpectedOrder(GetParam());
        ASSERT_EQ(expected_.size(), GetParam().keys);
    }

    TempDir dir_;
    std::unique_ptr<CdxFile> cdx_;
    std::unique_ptr<CdxTag> tag_;
    std::vector<CdxEntry> expected_;
};

TEST_P(FixtureTagTest, HeaderDescribesTag) {
    const FixtureTag& t = GetParam();
    const CdxTagInfo& info = tag_->info();
    EXPECT_EQ(info.name, t.tag);
    EXPECT_EQ(info.key_expr, t.key_expr);
    EXPECT_EQ(info.for_expr, t.for_expr);
    EXPECT_EQ(info.has_for, !t.for_expr.empty());
    EXPECT_EQ(info.key_length, t.key_length);
    EXPECT_FALSE(info.unique);
    EXPECT_FALSE(info.descending);
}

TEST_P(FixtureTagTest, WalksInExpectedOrderBothWays) {
    std::vector<CdxEntry> all;
    ASSERT_TRUE(tag_->Entries(&all).ok());
    EXPECT_EQ(all, expected_);

    std::vector<CdxEntry> forward, backward;
    ASSERT_TRUE(WalkCursor(tag_.get(), false, &forward).ok());
    EXPECT_EQ(forward, expected_);
    ASSERT_TRUE(WalkCursor(tag_.get(), true, &backward).ok());
    std::vector<CdxEntry> reversed(expected_.rbegin(), expected_.rend());
    EXPECT_EQ(backward, reversed);

    uint64_t count = 0;
    ASSERT_TRUE(tag_->Count(&count).ok());
    EXPECT_EQ(count, expected_.size());
    CdxTreeStats stats;
    Status s = tag_->Verify(&stats);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(stats.keys, expected_.size());
    EXPECT_EQ(stats.levels, expected_.size() > 1000 ? 3u : 1u);
}

TEST_P(FixtureTagTest, SeeksFindEveryRecordByItsKey) {
    std::map<std::string, uint32_t> first_of_key;
    for (const CdxEntry& e : expected_) first_of_key.emplace(e.key, e.recno);

    CdxCursor c(tag_.get());
    for (const CdxEntry& e : expected_) {
        Status s = c.SeekEntry(e.key, e.recno);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(c.recno(), e.recno);

        bool found = false;
        ASSERT_TRUE(c.Seek(e.key, &found).ok());
        ASSERT_TRUE(found && c.Valid());
        EXPECT_EQ(c.recno(), first_of_key[e.key]);
    }
    // FindRecord walks the whole tag: a sample of records is enough.
    for (size_t i = 0; i < expected_.size(); i += 97) {
        std::string key;
        ASSERT_TRUE(tag_->FindRecord(expected_[i].recno, &key).ok());
        EXPECT_EQ(key, expected_[i].key);
    }
    std::string none;
    EXPECT_TRUE(tag_->FindRecord(999999, &none).IsNotFound());
}

TEST_P(FixtureTagTest, SoftSeekBetweenKeysLandsOnNextKey) {
    // A key just above each distinct key (its last byte + 1, when that does
    // not overflow) lands on the next distinct key, or off the end.
    std::vector<std::pair<std::string, uint32_t>> distinct;
    for (const CdxEntry& e : expected_)
        if (distinct.empty() || distinct.back().first != e.key)
            distinct.emplace_back(e.key, e.recno);
    CdxCursor c(tag_.get());
    for (size_t i = 0; i < distinct.size(); ++i) {
        std::string probe = distinct[i].first;
        if (static_cast<unsigned char>(probe.back()) == 0xFF) continue;
        probe.back() = static_cast<char>(probe.back() + 1);
        bool found = true;
        ASSERT_TRUE(c.Seek(probe, &found).ok());
        EXPECT_EQ(found, i + 1 < distinct.size() && distinct[i + 1].first == probe);
        if (i + 1 < distinct.size()) {
            ASSERT_TRUE(c.Valid());
            EXPECT_EQ(c.key(), distinct[i + 1].first);
            EXPECT_EQ(c.recno(), distinct[i + 1].second);
        } else {
            EXPECT_FALSE(c.Valid());
        }
    }
}

std::string TestName(const ::testing::TestParamInfo<FixtureTag>& info) {
    return info.param.base() + "_" + info.param.tag;
}

INSTANTIATE_TEST_SUITE_P(Firma1, FixtureTagTest, ::testing::ValuesIn(FixtureTags()), TestName);

TEST(FixtureFile, ListsTagsInDirectoryOrder) {
    TempDir dir;
    auto cdx = OpenCopy(dir, "CLIENTES.cdx");
    std::vector<CdxTagInfo> tags;
    ASSERT_TRUE(cdx->ListTags(&tags).ok());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "ATIVOS");
    EXPECT_EQ(tags[1].name, "CODIGO");
    EXPECT_EQ(tags[2].name, "NOME");
    EXPECT_EQ(tags[0].header_offset, 4608u);
    EXPECT_EQ(tags[1].header_offset, 1536u);
    EXPECT_EQ(tags[2].header_offset, 3072u);
    EXPECT_EQ(tags[0].options, 0x68);
    EXPECT_EQ(tags[1].options, 0x60);

    std::unique_ptr<CdxTag> tag;
    EXPECT_TRUE(cdx->GetTag("nome", CdxKeyKind::kCharacter, &tag).ok());
    EXPECT_TRUE(cdx->GetTag("NADA", CdxKeyKind::kCharacter, &tag).IsNotFound());
    EXPECT_TRUE(cdx->VerifyDirectory().ok());
    uint64_t free_pages = 1;
    EXPECT_TRUE(cdx->VerifyFreeList(&free_pages).ok());
    EXPECT_EQ(free_pages, 0u);
}

// Decodes every node page of a tag's tree straight from the file bytes and
// encodes it again: the codec must reproduce the other engine's pages
// exactly (bit widths, masks, free-space field, key packing). Interior
// pages are compared up to their last entry: the other engine leaves old
// bytes behind the entries of a node that has split.
void ExpectTreeReencodes(const std::string& bytes, uint32_t header, size_t key_length, char pad,
                         const std::string& what) {
    std::vector<uint32_t> pages{cdx::GetU32(bytes.data() + header)};
    std::set<uint32_t> seen;
    while (!pages.empty()) {
        const uint32_t page = pages.back();
        pages.pop_back();
        ASSERT_TRUE(seen.insert(page).second);
        ASSERT_LE(page + cdx::kPageSize, bytes.size());
        cdx::Node node;
        ASSERT_EQ(cdx::DecodeNode(bytes.data() + page, key_length, pad, &node), "");
        char again[cdx::kPageSize];
        ASSERT_TRUE(cdx::EncodeNode(node, key_length, pad, again));
        const size_t used = node.leaf()
                                ? cdx::kPageSize
                                : cdx::kNodeHeaderSize + node.branches.size() * (key_length + 8);
        EXPECT_EQ(std::string(again, used), bytes.substr(page, used)) << what << " page " << page;
        for (const cdx::Branch& b : node.branches) pages.push_back(b.child);
    }
}

TEST(FixtureFile, CodecReproducesEveryPage) {
    std::set<std::string> files;
    for (const FixtureTag& t : FixtureTags()) files.insert(t.file);
    std::map<std::pair<std::string, std::string>, char> pads;
    for (const FixtureTag& t : FixtureTags())
        pads[{t.file, t.tag}] = t.kind() == CdxKeyKind::kCharacter ? ' ' : '\0';
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFile(FixtureDir() / file);
        ExpectTreeReencodes(bytes, 0, cdx::kDirectoryKeyLength, ' ', file + " directory");
        TempDir dir;
        auto cdx = OpenCopy(dir, file);
        std::vector<CdxTagInfo> tags;
        ASSERT_TRUE(cdx->ListTags(&tags).ok());
        for (const CdxTagInfo& t : tags)
            ExpectTreeReencodes(bytes, t.header_offset, t.key_length, pads.at({file, t.name}),
                                file + " " + t.name);
    }
}

}  // namespace
}  // namespace zv::test
