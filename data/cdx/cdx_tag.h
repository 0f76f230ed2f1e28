// CdxTag: the B-tree of one tag of a compound index, keys as bytes.
//
// A key is given as bytes: the caller evaluates the key expression. Keys
// shorter than the key length are padded with the tag's pad byte (0x20 for
// character keys, 0x00 for binary ones); longer keys are refused. Keys
// order byte by byte, equal keys by increasing record number.
//
// Changes take the file's index lock themselves (waiting at most
// DefaultLockWaitMs(), then Locked) unless the caller holds it already
// (CdxFile::BeginUpdate(), CdxUpdateScope); see cdx_file.h for the order in
// which pages change.
//
// Reads take no lock. Without it:
//   - each page is read until two reads agree, so a page being rewritten is
//     not taken half old, half new;
//   - a seek that lands on a page whose keys moved right in a split follows
//     the right sibling link (keys never move left), so keys that are not
//     themselves being changed are always found;
//   - what looks like damage (a page freed and reused meanwhile) is read
//     once more under the lock, and only damage still there is reported.
// An answer that decides a change ("is this code still free?") must be
// read under the lock, held until the change is made.
//
// Damaged pages give Corruption naming the file, the tag and the page; no
// call crashes, loops or reads past a buffer on them.
//
// The tag's header (key length, expressions, options) is read once by
// CdxFile::GetTag(); its root pointer is read on every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_node.h"
#include "data/util/status.h"

namespace zv {

// What Verify() counted.
struct CdxTreeStats {
    uint64_t keys = 0;
    uint32_t levels = 0;  // 1 when the root is a leaf
    uint64_t leaf_pages = 0;
    uint64_t interior_pages = 0;
};

class CdxTag {
public:
    // Use CdxFile::GetTag().
    CdxTag(CdxFile* file, CdxTagInfo info, CdxKeyKind kind);

    const CdxTagInfo& info() const { return info_; }
    CdxKeyKind kind() const { return kind_; }
    size_t key_length() const { return info_.key_length; }
    char pad() const { return pad_; }

    // Adds (key, recno). For a unique tag whose key is present already,
    // adds nothing and returns OK (*added = false). Fails with
    // InvalidArgument when the key is too long, recno is 0 or the pair is
    // present already; Locked, IOError, Corruption. `added` may be null.
    Status Insert(std::string_view key, uint32_t recno, bool* added = nullptr);

    // Removes (key, recno). Fails with NotFound when the pair is not in the
    // tag; otherwise as Insert().
    Status Delete(std::string_view key, uint32_t recno);

    // Number of keys (walks the leaves).
    Status Count(uint64_t* count);

    // The key of record `recno`, found by walking the leaves (the first one
    // when the record has several). Fails with NotFound.
    Status FindRecord(uint32_t recno, std::string* key);

    // Every (key, recno) in tag order.
    Status Entries(std::vector<CdxEntry>* out);

    // Checks the whole tree under the index lock (when the handle is
    // writable): page pointers aligned and inside the file, no page reached
    // twice, every leaf at the same depth, root and leaf attributes, sibling
    // links matching the order of each level, leaf free-space fields, keys
    // in increasing (key, recno) order, each interior key equal to the
    // greatest pair of its child. Returns Corruption describing the first
    // fault, with its page; *stats (may be null) gets what was counted.
    Status Verify(CdxTreeStats* stats = nullptr);

private:
    friend class CdxCursor;
    friend class CdxFile;

    struct Step {
        uint32_t page = 0;
        cdx::Node node;
        size_t index = 0;  // branch followed, or the leaf position changed
    };

    // Pads `key` to the key length into *out; InvalidArgument if too long.
    Status FullKey(std::string_view key, std::string* out) const;
    Status ReadRoot(uint32_t* root);
    Status ReadNode(uint32_t page, uint32_t from, cdx::Node* node);
    // The path from the root to the leaf where (key, recno) is or belongs.
    Status Descend(const std::string& key, uint32_t recno, std::vector<Step>* path);
    // The leaf where (key, recno) is or belongs, searching interior pages
    // in place (the fast path of seeks; Descend() keeps the path for
    // changes).
    Status FindLeaf(const std::string& key, uint32_t recno, uint32_t* page, cdx::Node* leaf);
    // The path to the first or last leaf.
    Status DescendEdge(bool last, std::vector<Step>* path);
    template <typename Choose>
    Status DescendBy(Choose choose, std::vector<Step>* path);
    // Positions on the first entry >= (key, recno), moving right past the
    // end of a leaf. *page gets 0 (kept *node empty) when there is none.
    Status SeekLeaf(const std::string& key, uint32_t recno, uint32_t* page, cdx::Node* node,
                    size_t* index);
    // The leftmost leaf page.
    Status FirstLeaf(uint32_t* page, cdx::Node* node);
    // Walks the leaves from left to right, calling `visit` for each.
    template <typename Visit>
    Status WalkLeaves(Visit visit);
    // Pages limit for walks, from the file size (guards against loops).
    uint64_t MaxPages() const;
    // Runs `read`; when it reports Corruption and the lock is free to take
    // (writable handle, not locked yet), runs it once more under the lock.
    // `read` must start from scratch each time.
    template <typename Read>
    Status RetryLocked(Read read);

    Status InsertLocked(const std::string& key, uint32_t recno, bool* added);
    Status DeleteLocked(const std::string& key, uint32_t recno);
    // Writes path[depth].node back, splitting, removing or updating parents.
    Status Store(std::vector<Step>& path, size_t depth);
    Status Split(std::vector<Step>& path, size_t depth);
    Status RemoveNode(std::vector<Step>& path, size_t depth);
    // Every page of the tree (for freeing after a rebuild).
    Status CollectPages(std::vector<uint32_t>* pages);
    Status VerifyLocked(CdxTreeStats* stats);

    // Writes a complete tree of `entries` into new pages (from the free
    // list first, then the end of `file`), leaves first and the root last,
    // every page as full as it can be; *root gets the root page.
    // REQUIRES: file->updating(); entries sorted by (key, recno), no pair
    // twice, every key key_length bytes.
    static Status BuildTree(CdxFile* file, const std::vector<CdxEntry>& entries, size_t key_length,
                            char pad, uint32_t* root);

    CdxFile* file_;
    CdxTagInfo info_;
    CdxKeyKind kind_;
    char pad_;
    std::string label_;  // the tag name as shown in messages
};

}  // namespace zv
