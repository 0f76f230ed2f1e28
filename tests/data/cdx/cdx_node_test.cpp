// The page codec at its limits: key lengths, record numbers, compression
// cases, and the size estimate that split decisions rely on.
#include "data/cdx/cdx_node.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "data/cdx/cdx_format.h"
#include "tests/data/cdx/cdx_test_util.h"

namespace zv::test {
namespace {

cdx::Node Leaf(std::vector<CdxEntry> entries) {
    cdx::Node node;
    node.attr = cdx::kAttrLeaf;
    node.left = 0x400;
    node.right = cdx::kNoPage;
    node.entries = std::move(entries);
    return node;
}

void ExpectRoundTrip(const cdx::Node& node, size_t key_length, char pad) {
    char page[cdx::kPageSize];
    ASSERT_TRUE(cdx::EncodeNode(node, key_length, pad, page));
    cdx::Node back;
    ASSERT_EQ(cdx::DecodeNode(page, key_length, pad, &back), "");
    EXPECT_EQ(back.attr, node.attr);
    EXPECT_EQ(back.left, node.left);
    EXPECT_EQ(back.right, node.right);
    EXPECT_EQ(back.entries, node.entries);
    EXPECT_EQ(back.free_field, back.free_actual);
}

TEST(CdxNode, LeafRoundTripsAtTheLimits) {
    struct Case {
        const char* what;
        size_t key_length;
        char pad;
        std::vector<CdxEntry> entries;
    };
    const std::string k240(240, 'k');
    const Case cases[] = {
        {"one-byte keys", 1, ' ', {{" ", 1}, {"A", 2}, {"\xFF", 3}}},
        {"longest keys", 240, ' ', {{k240, 1}, {k240.substr(0, 100) + std::string(140, ' '), 2}}},
        {"largest record numbers", 17, ' ', {{"A", 0xFFFFFFFFu}, {"B", 0xFFFFFFFEu}}},
        {"record needing 4 bytes", 5, ' ', {{"A    ", 1023}, {"A    ", 1024}, {"B    ", 70000}}},
        {"blanks inside keys", 5, ' ', {{"AB   ", 1}, {"AB  X", 2}, {"AB  X", 3}, {"AC   ", 4}}},
        {"all pad", 8, '\0', {{std::string(8, '\0'), 1}, {std::string(8, '\0'), 2}}},
        {"binary trailing zeros",
         8,
         '\0',
         {{std::string("\xBF\xF0\0\0\0\0\0\0", 8), 5}, {std::string("\xC0\0\0\0\0\0\0\1", 8), 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CdxEntry> entries = c.entries;
        for (CdxEntry& e : entries) e.key.resize(c.key_length, c.pad);
        ExpectRoundTrip(Leaf(entries), c.key_length, c.pad);
    }
}

TEST(CdxNode, InteriorRoundTripsAndKnowsItsCapacity) {
    cdx::Node node;
    node.attr = cdx::kAttrRoot;
    for (uint32_t i = 0; i < cdx::MaxBranches(17); ++i)
        node.branches.push_back(
            {std::string(17, static_cast<char>('A' + i)), i + 1, 0x400 + i * 512});
    char page[cdx::kPageSize];
    ASSERT_TRUE(cdx::EncodeNode(node, 17, ' ', page));
    cdx::Node back;
    ASSERT_EQ(cdx::DecodeNode(page, 17, ' ', &back), "");
    ASSERT_EQ(back.branches.size(), node.branches.size());
    EXPECT_EQ(back.branches.back().key, node.branches.back().key);
    EXPECT_EQ(back.branches.back().recno, node.branches.back().recno);
    EXPECT_EQ(back.branches.back().child, node.branches.back().child);
    node.branches.push_back(node.branches.back());
    EXPECT_FALSE(cdx::EncodeNode(node, 17, ' ', page));
}

// Splits choose their halves from LeafBytes(): it must agree exactly with
// what EncodeNode() can fit, for random leaves on both sides of full.
TEST(CdxNode, LeafBytesAgreesWithEncodeAboutFitting) {
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const size_t key_length = 1 + rng() % 60;
        std::vector<CdxEntry> entries;
        std::string key(key_length, ' ');
        for (uint32_t recno = 1; entries.size() < 400; ++recno) {
            const size_t from = rng() % key_length;
            for (size_t i = from; i < key_length; ++i)
                key[i] = rng() % 3 == 0 ? ' ' : static_cast<char>('0' + rng() % 4);
            entries.push_back({key, static_cast<uint32_t>(recno * (1 + rng() % 5000))});
            if (cdx::LeafBytes(entries, 0, entries.size(), key_length, ' ') > cdx::kLeafSpace + 40)
                break;
        }
        std::sort(entries.begin(), entries.end(), [](const CdxEntry& a, const CdxEntry& b) {
            return cdx::ComparePair(a.key, a.recno, b.key, b.recno) < 0;
        });
        for (size_t n = 1; n <= entries.size(); ++n) {
            cdx::Node node = Leaf({entries.begin(), entries.begin() + n});
            char page[cdx::kPageSize];
            const bool fits = cdx::LeafBytes(entries, 0, n, key_length, ' ') <= cdx::kLeafSpace;
            ASSERT_EQ(cdx::EncodeNode(node, key_length, ' ', page), fits) << n << " entries";
            if (fits) ExpectRoundTrip(node, key_length, ' ');
        }
    }
}

TEST(CdxNode, DecoderRejectsImpossibleLeaves) {
    cdx::Node node = Leaf({{"AB   ", 1}, {"ABC  ", 2}});
    char good[cdx::kPageSize];
    ASSERT_TRUE(cdx::EncodeNode(node, 5, ' ', good));
    struct Case {
        const char* what;
        std::function<void(char*)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"attribute", [](char* p) { p[0] = 9; }, "atributo"},
        {"bits beyond the entry", [](char* p) { p[20] = 30; }, "larguras"},
        {"entry width", [](char* p) { p[23] = 9; }, "larguras"},
        {"count", [](char* p) { cdx::PutU16(p + 2, 200); }, "cabem"},
        {"duplicate count on first key", [](char* p) { p[24 + 2] |= 0x08; }, "contagens"},
        {"record zero",
         [](char* p) {
             p[24] = 0;
             p[25] = 0;
             p[26] &= 0xFC;
         },
         "registro zero"},
        {"keys over the entries",
         [](char* p) {
             cdx::PutU16(p + 2, 150);
             for (int i = 2; i < 150; ++i) std::memcpy(p + 24 + 3 * i, p + 24 + 3, 3);
         },
         "invadem"},
    };
    for (const Case& c : cases) {
        char page[cdx::kPageSize];
        std::memcpy(page, good, sizeof page);
        c.damage(page);
        cdx::Node out;
        const std::string err = cdx::DecodeNode(page, 5, ' ', &out);
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}

}  // namespace
}  // namespace zv::test
