// CdxFile: one open FoxPro compound index (.cdx): its tag directory, page
// allocation, the free page list and the file lock. Page layouts are in
// cdx_format.h; the B-tree of one tag is CdxTag (cdx_tag.h).
//
// Other programs use the same file at the same time. The protocol:
//
//   - A writer holds one byte at IndexLockOffset() (data/dbf/lock_scheme.h)
//     for as long as pages change: BeginUpdate() takes it with a bounded
//     wait, EndUpdate() releases it. Calls that change pages take it
//     themselves when the caller does not hold it already, so the caller
//     only needs BeginUpdate() to group several changes (the delete and
//     insert of one key move, all tags of a record) under one lock.
//   - Leaves are always read from the file, so what another program wrote
//     under the lock is seen at once. Cursors keep one decoded leaf and
//     re-seek after any change made through this handle or any
//     BeginUpdate() (which is when other programs' changes become stable).
//   - Key seeks without the lock keep the interior pages and tag roots they
//     read (SEEK CACHE). Every seek first reads the header's change counter
//     and drops what it kept when the counter or this handle's generation
//     moved, so a kept page is at worst one that a reader without the lock
//     could have read at the start of its descent: a writer still inside
//     its update (counter not yet incremented) is seen as by a slow reader,
//     which the write ordering below already allows for (a leaf split is
//     found through the right link). Under the lock nothing is kept or used.
//   - EndUpdate() increments the change counter of the file header when
//     pages were written, so engines that cache pages drop their caches.
//
// WRITE ORDERING. A program that reads without the lock must never follow a
// pointer into a page that is not yet written, so all changes obey:
//
//   1. A new page is written in full before any pointer to it (a parent's
//      branch, a sibling link, a tag header's root, the directory entry of
//      a new tag) is written.
//   2. When a node splits, the new right half goes to a new page, written
//      first with the old right sibling as its right link; then the old page
//      is rewritten with the left half and a right link to the new page; then
//      the old right sibling's left link; then the parent. Between these
//      writes a reader that lands on the old page finds the moved keys by
//      following the right link.
//   3. A new root is written before the tag header's root pointer is
//      changed to it; the old root page stays valid as a child.
//   4. An emptied node is unlinked from its siblings, then removed from its
//      parent, and only then put on the free list.
//   5. A freed page is written (zeroed, with the link to the next free
//      page) before the header's free list head points to it; a page taken
//      from the free list is removed from the list before it is reused.
//   6. A rebuilt tag's pages are all written before its header's root
//      pointer changes to the new tree; the old pages are freed after that.
//   7. The change counter is incremented after the last page write of a
//      batch and before the lock is released.
//
// These rules order the writes as other processes see them. They do not
// make the file crash-safe: the operating system may put pages on disk in
// any order unless Sync() is called, and a crash in the middle of a split
// can leave the tree damaged (Verify() finds it; RebuildTag() or a new file
// repairs it).
//
// LOCK STATES of one handle (lock_depth_ counts open BeginUpdate() calls):
//
//   UNLOCKED --BeginUpdate(): File::Lock(IndexLockOffset()), bounded wait-->
//            LOCKED(1)                       [fails with Locked: UNLOCKED]
//   LOCKED(n) --BeginUpdate()--> LOCKED(n+1) (no second lock: Windows would
//            refuse one on a range this handle holds)
//   LOCKED(n) --EndUpdate()--> LOCKED(n-1) for n > 1
//   LOCKED(1) --EndUpdate(): change counter + 1 if pages were written,
//            File::Unlock--> UNLOCKED
//   LOCKED(n) --~CdxFile()--> as the last EndUpdate(), errors ignored
//
// Page writes happen only in LOCKED states: Insert(), Delete(), AddTag()
// and RebuildTag() call BeginUpdate()/EndUpdate() around their own work.
//
// A CdxFile is not thread-safe; use one per thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "data/cdx/cdx_node.h"
#include "data/platform/file.h"
#include "data/util/status.h"

namespace zv {

class CdxTag;

// How a tag's keys are padded; the file does not record it, the key
// expression's type decides.
enum class CdxKeyKind {
    kCharacter,  // character keys: trailing blanks (0x20) are not stored
    kBinary,     // numbers, dates, logicals: trailing 0x00 bytes are not stored
};

struct CdxTagInfo {
    std::string name;      // upper case, at most 10 characters
    std::string key_expr;  // the key expression as written in the file
    std::string for_expr;  // empty when the tag has no FOR clause
    uint16_t key_length = 0;
    bool unique = false;
    bool descending = false;
    bool has_for = false;
    uint8_t options = 0;         // the options byte as read
    uint32_t header_offset = 0;  // where the tag header lies; creation order
};

// What AddTag() needs to create a tag.
struct CdxNewTag {
    std::string name;         // 1..10 of A-Z, 0-9, _ (any case; stored upper case)
    std::string key_expr;     // not empty; key + FOR expressions at most 510 bytes
    std::string for_expr;     // empty for none
    uint16_t key_length = 0;  // 1..240
    CdxKeyKind kind = CdxKeyKind::kCharacter;
    bool unique = false;
};

class CdxFile {
public:
    // Opens an existing index file, read-write when the system allows it and
    // read-only otherwise (see writable()). `path` is a Windows-form or host
    // path (data/platform/path.h). Reads and checks the file header; tags
    // are read on demand.
    // Fails with NotFound, IOError, InvalidArgument (unmapped drive) or
    // Corruption (the header is not a compound index header).
    static Status Open(std::string_view path, std::unique_ptr<CdxFile>* out);

    // Creates a new compound index file without tags (1536 bytes: the file
    // header and an empty directory page). Fails with IOError when the file
    // exists already.
    static Status Create(std::string_view path, std::unique_ptr<CdxFile>* out);

    // Ends BeginUpdate() calls still open as EndUpdate() would (change
    // counter included), ignoring errors.
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    bool writable() const { return file_->writable(); }
    const std::string& display() const { return file_->display(); }

    // The tags in directory order (alphabetical by name). header_offset
    // gives the creation order. Fails with Corruption when the directory or
    // a tag header is damaged.
    Status ListTags(std::vector<CdxTagInfo>* out);

    // Opens the tag `name` (compared without regard to case), whose keys are
    // of kind `kind`. The CdxTag refers to this CdxFile, which must outlive
    // it. Fails with NotFound when there is no such tag, NotSupported for a
    // descending tag, Corruption for a damaged directory or header.
    Status GetTag(std::string_view name, CdxKeyKind kind, std::unique_ptr<CdxTag>* out);

    // Adds a tag holding `entries` (any order; keys shorter than the key
    // length are padded). The tree is built bottom-up with full pages, its
    // header written, and only then the tag is entered in the directory, so
    // other programs see either no tag or a complete one.
    // For a unique tag only the lowest record number of each key is kept.
    // Fails with InvalidArgument (bad name, expressions too long, a key
    // longer than the key length, record number 0, the same (key, record)
    // twice, a tag of that name already present), Locked, IOError,
    // Corruption.
    Status AddTag(const CdxNewTag& def, std::vector<CdxEntry> entries);

    // Replaces the contents of tag `name` by `entries`, keeping its name,
    // expressions, options and header in place (a REINDEX). The new tree is
    // built in new pages, the root pointer switched to it, then the old
    // pages are freed; when the old tree is too damaged to walk, its pages
    // are left unused instead. Errors as AddTag(), plus NotFound. A file
    // whose header or directory is damaged cannot be rebuilt in place:
    // delete it and Create() a new one.
    Status RebuildTag(std::string_view name, CdxKeyKind kind, std::vector<CdxEntry> entries);

    // Takes the index lock, waiting at most `wait_ms` (Locked after that).
    // Calls nest: only the outermost one locks. While the lock is held no
    // other program changes the file.
    // Fails with IOError for a read-only handle.
    Status BeginUpdate(int wait_ms = DefaultLockWaitMs());
    // Ends the innermost BeginUpdate(); the outermost increments the change
    // counter when pages were written and releases the lock.
    // REQUIRES: a BeginUpdate() that succeeded and is not ended yet.
    Status EndUpdate();
    bool updating() const { return lock_depth_ > 0; }

    // Puts written pages on the disk.
    Status Sync() { return file_->Sync(); }

    // Checks the tag directory's tree (see CdxTag::Verify()).
    Status VerifyDirectory();

    // Checks the free page list: every link page-aligned and inside the
    // file, no loop, and no free page also used by the directory, a tag
    // header or a tag's tree (a page in both would be overwritten while in
    // use). Reads under the lock when the handle is writable. Returns
    // Corruption naming the page; *count (may be null) gets the list length.
    Status VerifyFreeList(uint64_t* count = nullptr);

private:
    friend class CdxTag;
    friend class CdxCursor;

    explicit CdxFile(std::unique_ptr<File> file);

    // The tag directory as a tag: header at 0, keys of 10 bytes.
    std::unique_ptr<CdxTag> Directory();
    Status ReadTagHeader(const std::string& name, uint32_t offset, CdxTagInfo* info);
    Status FindTag(std::string_view name, CdxTagInfo* info);

    // Page I/O. `tag` names the tag in messages; `from` is the page (or
    // header) that held the pointer.
    Status ReadNode(uint32_t page, uint32_t from, const std::string& tag, size_t key_length,
                    char pad, cdx::Node* node);
    // Reads the raw page after checking the pointer as ReadNode() does.
    Status ReadPage(uint32_t page, uint32_t from, const std::string& tag, char* buf);
    // REQUIRES: updating(); the node fits in a page.
    Status WriteNode(uint32_t page, const cdx::Node& node, size_t key_length, char pad);
    // Overwrites the 4-byte little-endian field at `offset`.
    // REQUIRES: updating().
    Status WriteU32(uint64_t offset, uint32_t value);
    Status ReadU32(uint64_t offset, uint32_t* value);
    // Takes a page from the free list or the end of the file.
    // REQUIRES: updating().
    Status AllocPage(uint32_t* page);
    // Takes `count` pages: the whole free list or its first `count` pages,
    // the rest consecutive at the end of the file. The list head is written
    // once, before any of the pages is used.
    // REQUIRES: updating().
    Status AllocPages(uint32_t count, std::vector<uint32_t>* pages);
    // Reserves `count` consecutive pages at the end of the file.
    // REQUIRES: updating().
    Status AllocAtEnd(uint32_t count, uint32_t* first);
    // Puts pages on the free list. REQUIRES: updating().
    Status FreePages(const std::vector<uint32_t>& pages);
    Status WriteRaw(uint64_t offset, const char* data, size_t n);
    // A pointer is usable when page-aligned, past the file header and
    // inside the file.
    bool PagePointerOk(uint32_t page) const;
    // Corruption naming `page` as invalid or outside the file, reported at
    // `from` (the page holding the pointer); OK for a usable pointer.
    Status CheckPointer(uint32_t page, uint32_t from, const std::string& tag) const;
    Status Damaged(const std::string& what, const std::string& tag, uint64_t page) const;
    Status ReadOnlyError() const;

    // SEEK CACHE (see the top of this file). SeekCacheBegin() reads the
    // change counter and drops the kept pages when it or generation_ moved;
    // *usable is false under the lock (then nothing is kept or used).
    Status SeekCacheBegin(bool* usable);
    // The root pointer of the tag whose header is at `header`, kept.
    Status SeekCacheRoot(uint32_t header, uint32_t* root);
    // A kept interior page, or null.
    const char* SeekCachePage(uint32_t page) const;
    void SeekCacheKeep(uint32_t page, const char* buf);

    struct SeekCache {
        bool valid = false;
        uint32_t counter = 0;
        uint64_t generation = 0;
        std::unordered_map<uint32_t, uint32_t> roots;  // tag header offset -> root page
        std::unordered_map<uint32_t, std::array<char, 512>> pages;
    };
    static constexpr size_t kSeekCachePages = 4096;  // 2 MiB at most, then all dropped

    std::unique_ptr<File> file_;
    SeekCache seek_cache_;
    int lock_depth_ = 0;
    bool dirty_ = false;       // pages written under the current lock
    uint64_t end_ = 0;         // end of the file, page-aligned, while locked
    uint64_t generation_ = 0;  // changes on every write and lock taken
};

// Holds a file's index lock for a scope: the constructor calls
// BeginUpdate(), the destructor EndUpdate() (its status is lost there; call
// End() to see it).
class CdxUpdateScope {
public:
    explicit CdxUpdateScope(CdxFile* file, int wait_ms = DefaultLockWaitMs())
        : file_(file), status_(file->BeginUpdate(wait_ms)) {}
    ~CdxUpdateScope() { End(); }
    CdxUpdateScope(const CdxUpdateScope&) = delete;
    CdxUpdateScope& operator=(const CdxUpdateScope&) = delete;

    // The outcome of BeginUpdate(); when not ok, nothing is held.
    const Status& status() const { return status_; }
    // Ends the scope early; returns EndUpdate()'s status (OK when the lock
    // was not taken or is released already).
    Status End() {
        if (!status_.ok() || ended_) return Status::OK();
        ended_ = true;
        return file_->EndUpdate();
    }

private:
    CdxFile* file_;
    Status status_;
    bool ended_ = false;
};

}  // namespace zv
