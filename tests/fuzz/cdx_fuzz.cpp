// Fuzz target: a compound index file (.cdx) as a damaged disk or another
// engine might leave it: the header, the tag directory, each tag's header
// and tree, read through seeks and walks in both directions, the checks of
// the tree and the free list, and one key added and removed again.
//
// Input: the bytes of the .cdx file. The last byte picks the key kind the
// tags are opened with (the file does not record it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/cdx/cdx_cursor.h"
#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

constexpr int kMaxSteps = 2000;
constexpr size_t kMaxTags = 8;

void WalkTag(zv::CdxTag* tag) {
    using namespace zv;
    (void)tag->Verify();
    uint64_t keys = 0;
    (void)tag->Count(&keys);

    CdxCursor c(tag);
    std::string some_key;
    uint32_t some_recno = 0;
    int steps = 0;
    if (c.First().ok()) {
        while (c.Valid() && steps++ < kMaxSteps) {
            fuzz::Check(c.key().size() == tag->key_length(), "chave com tamanho diferente da tag");
            if (steps == 3 || some_key.empty()) {
                some_key = c.key();
                some_recno = c.recno();
            }
            if (!c.Next().ok()) break;
        }
    }
    steps = 0;
    if (c.Last().ok()) {
        while (c.Valid() && steps++ < kMaxSteps)
            if (!c.Prev().ok()) break;
    }
    bool found = false;
    if (!some_key.empty()) {
        (void)c.Seek(some_key, &found);
        (void)c.Seek(some_key.substr(0, 1), &found);
        (void)c.SeekEntry(some_key, some_recno);
        if (c.Valid()) (void)c.Next();
        std::string key;
        (void)tag->FindRecord(some_recno, &key);
    }
    (void)c.Seek("", &found);
    (void)c.Seek(std::string(tag->key_length() + 1, 'A'), &found);

    // A change on a damaged tree must fail cleanly too.
    const std::string key(tag->key_length() > 0 ? 1 : 0, 'M');
    bool added = false;
    if (tag->Insert(key, 7, &added).ok() && added) (void)tag->Delete(key, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    const std::string path = fuzz::WriteScratch("T.cdx", fuzz::AsView(data, size));
    std::unique_ptr<CdxFile> cdx;
    if (!CdxFile::Open(path, &cdx).ok()) return 0;
    const CdxKeyKind kind = size > 0 && (data[size - 1] & 1) ? CdxKeyKind::kBinary : CdxKeyKind::kCharacter;

    (void)cdx->VerifyDirectory();
    uint64_t free_pages = 0;
    (void)cdx->VerifyFreeList(&free_pages);
    std::vector<CdxTagInfo> tags;
    if (!cdx->ListTags(&tags).ok()) return 0;
    for (size_t i = 0; i < tags.size() && i < kMaxTags; ++i) {
        std::unique_ptr<CdxTag> tag;
        if (!cdx->GetTag(tags[i].name, kind, &tag).ok()) continue;
        // Two directory entries may share a name; GetTag() opens one of them.
        bool listed = false;
        for (const CdxTagInfo& t : tags)
            listed = listed || (t.header_offset == tag->info().header_offset &&
                                t.key_length == tag->key_length());
        fuzz::Check(listed, "tag aberta diferente das listadas");
        WalkTag(tag.get());
    }
    std::unique_ptr<CdxTag> none;
    (void)cdx->GetTag("NAOEXISTE", kind, &none);
    return 0;
}
