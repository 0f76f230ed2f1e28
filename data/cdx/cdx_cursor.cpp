/*
 * Walks the entries of one CDX index tag in key order, keeping a decoded copy of the current leaf,
 * its page number and an index into its entries. Moves inside a leaf only change the index, while
 * moves past a leaf's end follow its sibling pointers, counting hops so that a loop of links is
 * reported as damage. Next and Prev first re-find their entry when the file's generation has
 * changed since the last descent. A corruption error on a writable file outside an update is tried
 * once more inside a CdxUpdateScope.
 */
#include "data/cdx/cdx_cursor.h"

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_format.h"
#include "data/cdx/cdx_tag.h"

namespace zv {

using cdx::kNoPage;
using cdx::Node;

CdxCursor::CdxCursor(CdxTag* tag) : tag_(tag) {}

// Leaves the cursor invalid with an empty leaf; Fail(Status::OK()) reports running off either end
// of the tag.
Status CdxCursor::Fail(Status s) {
    valid_ = false;
    leaf_ = Node();
    return s;
}

// Called at the start of every fresh descent; the saved generation is what Refresh compares
// against later.
void CdxCursor::StartWalk() {
    generation_ = tag_->file_->generation_;
    hops_ = 0;
    direction_ = 0;
    max_hops_ = 0;  // found on the first move to a sibling
}

// Counts consecutive sibling hops in one direction and resets on a turn; the limit is the tag's
// MaxPages, fetched on the first hop, so a limit of 3 fails on the fourth rightward hop in a row.
Status CdxCursor::CountHop(int dir) {
    if (dir != direction_) {
        direction_ = dir;
        hops_ = 0;
    }
    if (max_hops_ == 0) max_hops_ = tag_->MaxPages();
    if (++hops_ > max_hops_)
        return tag_->file_->Damaged("ciclo nos ponteiros de irmãos", tag_->label_, page_);
    return Status::OK();
}

// Only corruption errors get a second try, and only on a writable file not already inside an
// update, because the retry opens an update scope.
bool CdxCursor::Retryable(const Status& s) const {
    return s.IsCorruption() && tag_->file_->writable() && !tag_->file_->updating();
}

Status CdxCursor::Load(const std::string& key, uint32_t recno) {
    Status s = LoadOnce(key, recno);
    if (!Retryable(s)) return s;
    CdxUpdateScope lock(tag_->file_);
    if (!lock.status().ok()) return s;
    return LoadOnce(key, recno);
}

Status CdxCursor::LoadOnce(const std::string& key, uint32_t recno) {
    StartWalk();
    uint32_t page = 0;
    size_t index = 0;
    // Decoded into the spare node, which trades places with the current
    // leaf: both keep their key buffers from seek to seek.
    Status s = tag_->SeekLeaf(key, recno, &page, &spare_, &index);
    if (!s.ok()) return Fail(s);
    if (page == 0) return Fail(Status::OK());
    std::swap(leaf_, spare_);
    page_ = page;
    index_ = index;
    valid_ = true;
    return Status::OK();
}

// Finds `from` again for a retried move. The count of leaf moves goes on
// from where it was: a loop of sibling links must still end the walk.
Status CdxCursor::Reload(const CdxEntry& from) {
    const uint64_t hops = hops_;
    const int direction = direction_;
    Status s = LoadOnce(from.key, from.recno);
    hops_ = hops;
    direction_ = direction;
    return s;
}

Status CdxCursor::First() {
    Status s = EdgeOnce(false);
    if (!Retryable(s)) return s;
    CdxUpdateScope lock(tag_->file_);
    if (!lock.status().ok()) return s;
    return EdgeOnce(false);
}

Status CdxCursor::Last() {
    Status s = EdgeOnce(true);
    if (!Retryable(s)) return s;
    CdxUpdateScope lock(tag_->file_);
    if (!lock.status().ok()) return s;
    return EdgeOnce(true);
}

Status CdxCursor::EdgeOnce(bool last) {
    StartWalk();
    std::vector<CdxTag::Step> path;
    Status s = tag_->DescendEdge(last, &path);
    if (!s.ok()) return Fail(s);
    page_ = path.back().page;
    leaf_ = std::move(path.back().node);
    valid_ = true;
    // For First, index 0 plus StepRight skips empty leaves to the right; for Last, an empty edge
    // leaf fails StepLeft's range test for any index_, so it goes straight to the left siblings.
    if (!last) {
        index_ = 0;
        return StepRight();
    }
    if (!leaf_.entries.empty()) {
        index_ = leaf_.entries.size() - 1;
        return Status::OK();
    }
    return StepLeft();
}

Status CdxCursor::StepRight() {
    // This is a loop because a sibling may itself be empty; with no right sibling the walk ends
    // with the cursor invalid and an OK status.
    while (index_ >= leaf_.entries.size()) {
        if (leaf_.right == kNoPage) return Fail(Status::OK());
        Status hop = CountHop(+1);
        if (!hop.ok()) return Fail(hop);
        const uint32_t from = page_;
        page_ = leaf_.right;
        Status s = tag_->ReadNode(page_, from, &leaf_);
        if (!s.ok()) return Fail(s);
        if (!leaf_.leaf())
            return Fail(tag_->file_->Damaged("ponteiro de irmão de folha leva a nó interno",
                                             tag_->label_, from));
        index_ = 0;
    }
    return Status::OK();
}

// Moves to the entry before index_ of the current leaf, which is index_ - 1
// or the last entry of the nearest non-empty leaf to the left.
Status CdxCursor::StepLeft() {
    // An index_ from 1 to the entry count means index_ - 1 is in this leaf; 0 on a five-entry leaf
    // instead goes left to the last entry of the nearest non-empty leaf.
    if (index_ > 0 && index_ <= leaf_.entries.size()) {
        --index_;
        return Status::OK();
    }
    for (;;) {
        if (leaf_.left == kNoPage) return Fail(Status::OK());
        Status hop = CountHop(-1);
        if (!hop.ok()) return Fail(hop);
        const uint32_t from = page_;
        page_ = leaf_.left;
        Status s = tag_->ReadNode(page_, from, &leaf_);
        if (!s.ok()) return Fail(s);
        if (!leaf_.leaf())
            return Fail(tag_->file_->Damaged("ponteiro de irmão de folha leva a nó interno",
                                             tag_->label_, from));
        if (!leaf_.entries.empty()) {
            index_ = leaf_.entries.size() - 1;
            return Status::OK();
        }
    }
}

// Needs a valid cursor because it reads the current entry; after a generation change it loads that
// key and record number again and sets same only when it lands back on that exact entry.
Status CdxCursor::Refresh(bool* same) {
    *same = true;
    if (generation_ == tag_->file_->generation_) return Status::OK();
    const std::string key = leaf_.entries[index_].key;
    const uint32_t recno = leaf_.entries[index_].recno;
    ZV_RETURN_IF_ERROR(Load(key, recno));
    *same = valid_ && leaf_.entries[index_].recno == recno && leaf_.entries[index_].key == key;
    return Status::OK();
}

Status CdxCursor::Next() {
    if (!valid_) return Status::OK();
    bool same = true;
    ZV_RETURN_IF_ERROR(Refresh(&same));
    // When the entry is gone, the reloaded position stands for the next entry, so Next does not
    // step again.
    if (!same) return Status::OK();
    if (index_ + 1 < leaf_.entries.size()) {
        ++index_;
        return Status::OK();
    }
    // Leaving the leaf: keep the entry to start again from under the lock.
    const CdxEntry from = leaf_.entries[index_];
    ++index_;
    Status s = StepRight();
    if (!Retryable(s)) return s;
    CdxUpdateScope lock(tag_->file_);
    if (!lock.status().ok()) return s;
    ZV_RETURN_IF_ERROR(Reload(from));
    // Under the lock, landing on any other entry counts as the next one; landing on the same entry
    // steps past it once more.
    if (!valid_ || leaf_.entries[index_] != from) return Status::OK();
    ++index_;
    return StepRight();
}

Status CdxCursor::Prev() {
    if (!valid_) return Status::OK();
    bool same = true;
    ZV_RETURN_IF_ERROR(Refresh(&same));
    if (!same && !valid_) return Last();
    if (index_ > 0) {
        --index_;
        return Status::OK();
    }
    const CdxEntry from = leaf_.entries[index_];
    Status s = StepLeft();
    if (!Retryable(s)) return s;
    CdxUpdateScope lock(tag_->file_);
    if (!lock.status().ok()) return s;
    ZV_RETURN_IF_ERROR(Reload(from));
    // An invalid reload means the entry before is the tag's last; otherwise StepLeft moves before
    // the reloaded position.
    if (!valid_) return EdgeOnce(true);
    return StepLeft();
}

Status CdxCursor::Seek(std::string_view key, bool* found) {
    if (found != nullptr) *found = false;
    // A key longer than the tag's keys invalidates the cursor and returns FullKey's status for it.
    if (key.size() > tag_->key_length()) {
        std::string unused;
        return Fail(tag_->FullKey(key, &unused));
    }
    std::string low(key);
    // Pads the prefix with zero bytes to the full key length and searches with record number 0;
    // found is then true when the landed entry's key starts with the given prefix.
    low.resize(tag_->key_length(), '\0');
    ZV_RETURN_IF_ERROR(Load(low, 0));
    if (found != nullptr && valid_) *found = this->key().compare(0, key.size(), key) == 0;
    return Status::OK();
}

Status CdxCursor::SeekEntry(std::string_view key, uint32_t recno) {
    std::string full;
    Status s = tag_->FullKey(key, &full);
    if (!s.ok()) return Fail(s);
    ZV_RETURN_IF_ERROR(Load(full, recno));
    if (valid_ && this->recno() == recno && this->key() == full) return Status::OK();
    return Status::NotFound("Registro " + std::to_string(recno) + " não está com esta chave na " +
                            tag_->label_ + " do índice " + tag_->file_->display());
}

}  // namespace zv
