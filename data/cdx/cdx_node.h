// CdxNode: one B-tree page of a .cdx file, decoded, and the codec between
// it and the 512 bytes on disk (layout in cdx_format.h).
//
// Decoding trusts nothing: every count, bit width and length read from the
// page is checked before use, and a defect comes back as a description of
// what is wrong (the caller adds the file, tag and page to the message).
// Encoding reproduces the conventions of the files other engines write, so a
// page decoded and encoded again gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/cdx/cdx_format.h"

namespace zv {

// One key of a tag: the full key bytes (padded to the key length) and the
// record number it points to.
struct CdxEntry {
    std::string key;
    uint32_t recno = 0;

    friend bool operator==(const CdxEntry&, const CdxEntry&) = default;
};

}  // namespace zv

namespace zv::cdx {

using Entry = CdxEntry;

// One entry of an interior node: the greatest (key, recno) of the child's
// subtree and the child's page.
struct Branch {
    std::string key;
    uint32_t recno = 0;
    uint32_t child = 0;
};

struct Node {
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    std::vector<Entry> entries;    // leaf nodes
    std::vector<Branch> branches;  // interior nodes
    // Leaves only: the free-space field as read, and the free space the
    // entries and keys actually leave (equal in a sound page).
    size_t free_field = 0;
    size_t free_actual = 0;

    bool leaf() const { return (attr & kAttrLeaf) != 0; }
    bool root() const { return (attr & kAttrRoot) != 0; }
    size_t size() const { return leaf() ? entries.size() : branches.size(); }
};

// Orders (key, recno) pairs: key bytes first, then record number.
int ComparePair(std::string_view ka, uint32_t ra, std::string_view kb, uint32_t rb);

// Decodes `page` (kPageSize bytes) of a tag whose keys are `key_length`
// bytes padded with `pad`. Returns an empty string on success, or the
// Portuguese description of the defect, leaving *out in no defined state.
std::string DecodeNode(const char* page, size_t key_length, char pad, Node* out);

// Bytes a leaf holding entries [begin, end) of `entries` needs in its
// 488-byte key area (entries plus stored key bytes).
size_t LeafBytes(const std::vector<Entry>& entries, size_t begin, size_t end, size_t key_length,
                 char pad);

// Encodes `node` into `page` (kPageSize bytes). Returns false, writing
// nothing useful, when the node does not fit in one page.
// REQUIRES: every key is key_length bytes; entries are in increasing order.
bool EncodeNode(const Node& node, size_t key_length, char pad, char* page);

// Bit width of the duplicate and trailing counts for a key length.
int CountBits(size_t key_length);
// Entry width NB for a leaf whose largest record number is `max_recno`.
int EntryBytes(size_t key_length, uint32_t max_recno);
// Shared leading bytes of two full keys, as stored before key `b`
// (never more than key_length - trail(b)).
size_t DupCount(std::string_view a, std::string_view b, size_t trail);
// Trailing pad bytes of a full key.
size_t TrailCount(std::string_view key, char pad);

// Most branches an interior node holds.
inline size_t MaxBranches(size_t key_length) { return kInteriorSpace / (key_length + 8); }

}  // namespace zv::cdx
