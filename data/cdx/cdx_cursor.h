// CdxCursor: a position in one tag, moving in key order.
//
// The cursor keeps a decoded copy of its current leaf and moves inside it
// without reading the file; it reads the sibling leaf when it leaves it.
// After any change made through the same CdxFile, and after every
// BeginUpdate() (when other programs' changes become visible), it finds its
// place again by the (key, recno) it stands on; if that entry is gone it
// moves from where the entry would be.
//
// Sibling links from disk are untrusted: a walk that would visit more
// leaves in one direction than the file has pages stops with Corruption,
// so a loop of links never makes a caller's Next() loop run forever.
//
// A move that meets what looks like damage without holding the lock is
// repeated once under the lock (see cdx_tag.h).
//
// A cursor is either on an entry (Valid()) or off the tag's ends. Moves that
// run off an end leave it invalid and return OK; errors (Corruption,
// IOError) also leave it invalid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/cdx/cdx_node.h"
#include "data/util/status.h"

namespace zv {

class CdxTag;

class CdxCursor {
public:
    // `tag` must outlive the cursor. The cursor starts invalid.
    explicit CdxCursor(CdxTag* tag);

    Status First();
    Status Last();
    // REQUIRES: Valid().
    Status Next();
    // REQUIRES: Valid().
    Status Prev();

    // Moves to the first entry whose key, compared on its first key.size()
    // bytes, is >= `key` (an xBase SEEK with SET EXACT OFF; a full-length
    // key seeks the key itself). *found (may be null) is true when that
    // entry's key starts with `key`. With no such entry the cursor is
    // invalid and *found false. A key longer than the key length gives
    // InvalidArgument.
    Status Seek(std::string_view key, bool* found = nullptr);

    // Moves to the entry (key, recno), the key padded to the key length.
    // Fails with NotFound when it is absent (the cursor is then on the next
    // entry, if any).
    Status SeekEntry(std::string_view key, uint32_t recno);

    bool Valid() const { return valid_; }
    // REQUIRES: Valid().
    uint32_t recno() const { return leaf_.entries[index_].recno; }
    // The full key, key length bytes. REQUIRES: Valid().
    const std::string& key() const { return leaf_.entries[index_].key; }

private:
    // Loads the leaf found by seeking (key, recno); valid_ when an entry
    // is there. Load() repeats LoadOnce() under the lock after Corruption.
    Status Load(const std::string& key, uint32_t recno);
    Status LoadOnce(const std::string& key, uint32_t recno);
    Status Reload(const CdxEntry& from);
    // First (last = false) or last entry, without retrying.
    Status EdgeOnce(bool last);
    // True when `s` is Corruption met without the lock, which may be
    // another program's change in progress: worth one more try under it.
    bool Retryable(const Status& s) const;
    // Re-finds the current entry after the file changed. *same is false
    // when the entry is gone and the cursor stands on the next one.
    Status Refresh(bool* same);
    // Moves right from the end of the current leaf to the next entry.
    Status StepRight();
    Status StepLeft();
    Status Fail(Status s);
    // Counts one move to a sibling leaf in direction `dir` (+1 right, -1
    // left). More moves in one direction than the file has pages means the
    // sibling links loop: Corruption.
    Status CountHop(int dir);
    void StartWalk();

    CdxTag* tag_;
    cdx::Node leaf_;
    cdx::Node spare_;  // decoding space of seeks (see LoadOnce)
    uint32_t page_ = 0;
    size_t index_ = 0;
    bool valid_ = false;
    uint64_t generation_ = 0;
    uint64_t hops_ = 0;      // leaf moves since positioning or turning
    int direction_ = 0;      // of those moves
    uint64_t max_hops_ = 0;  // pages in the file when positioned
};

}  // namespace zv
