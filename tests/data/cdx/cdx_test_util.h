// Helpers shared by the CDX tests: the fixture's tag list and expected key
// orders, and scratch copies of fixture index files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/cdx/cdx_cursor.h"
#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "tests/testutil.h"

namespace zv::test {

// One line of FIRMA1.expect/indexes.tsv.
struct FixtureTag {
    std::string file;  // "CLIENTES.cdx"
    std::string tag;
    std::string key_expr;
    std::string for_expr;
    char type = 'C';
    uint16_t key_length = 0;
    uint64_t keys = 0;

    CdxKeyKind kind() const { return type == 'C' ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary; }
    std::string base() const { return file.substr(0, file.find('.')); }
};

inline void PrintTo(const FixtureTag& t, std::ostream* os) { *os << t.file << " " << t.tag; }

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

inline std::vector<FixtureTag> FixtureTags() {
    std::ifstream in(ExpectDir() / "indexes.tsv");
    std::vector<FixtureTag> tags;
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto f = SplitTabs(line);
        FixtureTag t;
        t.file = f.at(0);
        t.tag = f.at(1);
        t.key_expr = f.at(4);
        t.for_expr = f.at(5);
        t.type = f.at(6).at(0);
        t.key_length = static_cast<uint16_t>(std::stoi(f.at(7)));
        t.keys = std::stoull(f.at(8));
        tags.push_back(t);
    }
    return tags;
}

inline std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The expected keys of a fixture tag, in tag order.
inline std::vector<CdxEntry> ExpectedOrder(const FixtureTag& t) {
    std::ifstream in(ExpectDir() / (t.base() + "." + t.tag + ".order"));
    std::vector<CdxEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto f = SplitTabs(line);
        out.push_back(CdxEntry{FromHex(f.at(1)), static_cast<uint32_t>(std::stoul(f.at(0)))});
    }
    return out;
}

// Copies fixture `name` into `dir` and opens the copy.
inline std::unique_ptr<CdxFile> OpenCopy(const TempDir& dir, const std::string& name) {
    dir.CopyFixture(name);
    std::unique_ptr<CdxFile> cdx;
    Status s = CdxFile::Open((dir.path() / name).string(), &cdx);
    EXPECT_TRUE(s.ok()) << s.message();
    return cdx;
}

inline std::unique_ptr<CdxTag> OpenTag(CdxFile* cdx, const std::string& name, CdxKeyKind kind) {
    std::unique_ptr<CdxTag> tag;
    Status s = cdx->GetTag(name, kind, &tag);
    EXPECT_TRUE(s.ok()) << s.message();
    return tag;
}

// Every entry from a cursor walk, forwards or backwards.
inline Status WalkCursor(CdxTag* tag, bool backwards, std::vector<CdxEntry>* out) {
    CdxCursor c(tag);
    out->clear();
    ZV_RETURN_IF_ERROR(backwards ? c.Last() : c.First());
    while (c.Valid()) {
        out->push_back(CdxEntry{c.key(), c.recno()});
        ZV_RETURN_IF_ERROR(backwards ? c.Prev() : c.Next());
    }
    return Status::OK();
}

}  // namespace zv::test

namespace zv {

inline void PrintTo(const CdxEntry& e, std::ostream* os) {
    static const char kDigits[] = "0123456789ABCDEF";
    *os << e.recno << ":";
    for (unsigned char c : e.key) *os << kDigits[c >> 4] << kDigits[c & 15];
}

}  // namespace zv
