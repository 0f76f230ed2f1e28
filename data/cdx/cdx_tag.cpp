/*
 * Implements the B-tree of one index tag. Lookups start from the root pointer in the tag header
 * and descend through interior pages, whose branch keys are the greatest (key, recno) of their
 * child, down to a leaf; walks then follow the leaves' right links. A change descends with
 * Descend(), which keeps one Step per level, edits the leaf, and hands the path to Store().
 * Store() writes upward, splitting overfull nodes, removing empty ones and refreshing parent
 * branch keys. Whole-tag reads run through RetryLocked(), BuildTree() writes a packed tree
 * bottom-up, and CollectPages() lists a tree's pages.
 */
#include "data/util/bytes.h"
#include "data/cdx/cdx_tag.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "data/cdx/cdx_format.h"

namespace zv {

using cdx::Branch;
using cdx::ComparePair;
using cdx::kNoPage;
using cdx::kPageSize;
using cdx::Node;

namespace {

// A tree deeper than this is a loop of pages: 32 levels of two branches
// would already index more keys than a 2 GB file holds.
constexpr size_t kMaxDepth = 32;

// The greatest (key, recno) of a non-empty node.
void MaxOf(const Node& node, const std::string** key, uint32_t* recno) {
    // Entries and branches are kept sorted, so the last one holds the greatest pair; *key points
    // into `node` and stays valid only while `node` is unchanged.
    if (node.leaf()) {
        *key = &node.entries.back().key;
        *recno = node.entries.back().recno;
    } else {
        *key = &node.branches.back().key;
        *recno = node.branches.back().recno;
    }
}

// The branch a parent holds for `node` stored at `page`: the node's greatest pair plus the page,
// the rule Descend() and FindLeaf() rely on when choosing a child.
Branch BranchFor(const Node& node, uint32_t page) {
    const std::string* key;
    uint32_t recno;
    MaxOf(node, &key, &recno);
    return Branch{*key, recno, page};
}

size_t LowerBound(const std::vector<CdxEntry>& entries, const std::string& key, uint32_t recno) {
    // The value 0 is never read: the comparator checks each entry against the captured pair,
    // giving the first entry not less than (key, recno), or entries.size() when every entry is
    // less.
    auto it = std::lower_bound(entries.begin(), entries.end(), 0, [&](const CdxEntry& e, int) {
        return ComparePair(e.key, e.recno, key, recno) < 0;
    });
    return static_cast<size_t>(it - entries.begin());
}

}  // namespace

// Character keys pad with spaces and other kinds with zero bytes, so FullKey() and the node codec
// fill short keys alike; label_ names the tag in every message, with a fixed wording when the name
// is empty.
CdxTag::CdxTag(CdxFile* file, CdxTagInfo info, CdxKeyKind kind)
    : file_(file),
      info_(std::move(info)),
      kind_(kind),
      pad_(kind == CdxKeyKind::kCharacter ? ' ' : '\0'),
      label_(info_.name.empty() ? std::string("lista de tags") : "tag " + info_.name) {}

Status CdxTag::FullKey(std::string_view key, std::string* out) const {
    if (key.size() > info_.key_length)
        return Status::InvalidArgument(
            "Chave de " + std::to_string(key.size()) + " bytes maior que o tamanho " +
            std::to_string(info_.key_length) + " da " + label_ + " do índice " + file_->display());
    // Example: key_length 10 and the character key "ABC" give "ABC" followed by seven spaces; an
    // 11-byte key was refused above, before any page is touched.
    out->assign(key);
    out->resize(info_.key_length, pad_);
    return Status::OK();
}

Status CdxTag::ReadRoot(uint32_t* root) {
    // Read on every call, because a split of the root rewrites this header field.
    return file_->ReadU32(info_.header_offset + cdx::kHdrRoot, root);
}

Status CdxTag::ReadNode(uint32_t page, uint32_t from, Node* node) {
    // `from` is the page, or the header offset, that held the pointer to `page`; it is passed
    // along with the label.
    return file_->ReadNode(page, from, label_, info_.key_length, pad_, node);
}

uint64_t CdxTag::MaxPages() const {
    uint64_t size = 0;
    // A cap on pages for sibling walks: a file of 100 pages gives 101, so a longer walk must
    // revisit a page; a failed size query falls back to a fixed large cap.
    if (!file_->file_->Size(&size).ok()) return uint64_t{1} << 23;
    return size / kPageSize + 1;
}

// Walks from the root to a leaf, taking at each interior node the branch
// `choose(node)` names, and keeps the path.
template <typename Choose>
Status CdxTag::DescendBy(Choose choose, std::vector<Step>* path) {
    path->clear();
    uint32_t page = 0;
    ZV_RETURN_IF_ERROR(ReadRoot(&page));
    // The root pointer was read from the header, so that offset is the first `from`; each later
    // page records its parent.
    uint32_t from = info_.header_offset;
    for (size_t depth = 0;; ++depth) {
        // Checked before each read, so a cycle of interior pointers fails after kMaxDepth reads
        // instead of looping.
        if (depth >= kMaxDepth)
            return file_->Damaged(
                "árvore com mais de " + std::to_string(kMaxDepth) + " níveis (ciclo de páginas)",
                label_, from);
        Step step;
        step.page = page;
        ZV_RETURN_IF_ERROR(ReadNode(page, from, &step.node));
        // A leaf ends the path with index 0, which callers overwrite with the position they
        // change.
        if (step.node.leaf()) {
            path->push_back(std::move(step));
            return Status::OK();
        }
        // The chosen index is kept so Store() and Split() can later update this parent's branch
        // for the child.
        step.index = choose(step.node);
        from = page;
        page = step.node.branches[step.index].child;
        path->push_back(std::move(step));
    }
}

Status CdxTag::Descend(const std::string& key, uint32_t recno, std::vector<Step>* path) {
    return DescendBy(
        [&](const Node& node) {
            const auto& branches = node.branches;
            size_t i = 0;
            // Linear scan for the first branch whose greatest pair is >= (key, recno); past them
            // all the last branch is taken, so a pair above every key lands in the rightmost leaf.
            // Example: maxima (B,5), (F,2) and pair (C,1) pick index 1.
            while (i + 1 < branches.size() &&
                   ComparePair(branches[i].key, branches[i].recno, key, recno) < 0)
                ++i;
            return i;
        },
        path);
}

Status CdxTag::FindLeaf(const std::string& key, uint32_t recno, uint32_t* page, Node* leaf) {
    // Interior pages and the root pointer may come from the seek cache
    // (cdx_file.h); the leaf is always read from the file.
    bool cached = false;
    // With the seek cache active, the root pointer and interior pages may come from it; otherwise
    // every page is read from the file.
    ZV_RETURN_IF_ERROR(file_->SeekCacheBegin(&cached));
    uint32_t at = 0;
    if (cached)
        ZV_RETURN_IF_ERROR(file_->SeekCacheRoot(info_.header_offset, &at));
    else
        ZV_RETURN_IF_ERROR(ReadRoot(&at));
    uint32_t from = info_.header_offset;
    const size_t kl = info_.key_length;
    char own[kPageSize];
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        const char* buf = cached ? file_->SeekCachePage(at) : nullptr;
        const bool kept = buf != nullptr;
        if (!kept) {
            ZV_RETURN_IF_ERROR(file_->ReadPage(at, from, label_, own));
            buf = own;
        }
        // The quick check reads only the attribute and the entry count from the page header.
        const uint16_t attr = cdx::GetU16(buf);
        const size_t count = cdx::GetU16(buf + 2);
        // Leaves, pages with unknown attribute bits, empty pages, and pages claiming more entries
        // than an interior page holds all go to DecodeNode(), so the raw search below only runs
        // within the buffer's bounds.
        if ((attr & cdx::kAttrLeaf) != 0 || attr > (cdx::kAttrRoot | cdx::kAttrLeaf) ||
            count == 0 || count * (kl + 8) > cdx::kInteriorSpace) {
            // A leaf, or a page the full decoder must judge.
            const std::string err = cdx::DecodeNode(buf, kl, pad_, leaf);
            if (!err.empty()) return file_->Damaged(err, label_, at);
            if (!leaf->leaf()) return file_->Damaged("nó interno inesperado", label_, at);
            *page = at;
            return Status::OK();
        }
        // Only interior pages that were read from the file and passed the check are offered to the
        // cache.
        if (cached && !kept) file_->SeekCacheKeep(at, buf);
        // First entry >= (key, recno), else the last one.
        size_t lo = 0, hi = count - 1;
        // Binary search over raw entries of kl key bytes, a 4-byte big-endian recno and a 4-byte
        // child. memcmp orders keys byte by byte and recno breaks ties; hi starts at count - 1, so
        // a pair above every branch picks the last one, as Descend() does.
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const char* e = buf + cdx::kNodeHeaderSize + mid * (kl + 8);
            int c = std::memcmp(e, key.data(), kl);
            if (c == 0) {
                const uint32_t r = cdx::GetU32BE(e + kl);
                c = r < recno ? -1 : (r > recno ? 1 : 0);
            }
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        from = at;
        // The child pointer sits after the chosen entry's key and recno.
        at = cdx::GetU32BE(buf + cdx::kNodeHeaderSize + lo * (kl + 8) + kl + 4);
    }
    // Reached only after kMaxDepth interior pages in a row, which means the pointers loop.
    return file_->Damaged(
        "árvore com mais de " + std::to_string(kMaxDepth) + " níveis (ciclo de páginas)", label_,
        from);
}

Status CdxTag::DescendEdge(bool last, std::vector<Step>* path) {
    return DescendBy(
        [last](const Node& node) { return last ? node.branches.size() - 1 : size_t{0}; }, path);
}

Status CdxTag::SeekLeaf(const std::string& key, uint32_t recno, uint32_t* page, Node* node,
                        size_t* index) {
    uint32_t at = 0;
    // Each sibling read below decodes into the caller's node through this alias.
    Node& leaf = *node;  // decoded in place: its buffers are reused
    ZV_RETURN_IF_ERROR(FindLeaf(key, recno, &at, &leaf));
    size_t i = LowerBound(leaf.entries, key, recno);
    uint64_t max_hops = 0;
    // Runs only while the position is past the leaf's end: every entry there is below the pair, so
    // the next candidate lies in a right sibling.
    for (uint64_t hops = 0; i == leaf.entries.size(); ++hops) {
        // Nothing is >= the pair: *page 0 marks the end, and *index is left untouched.
        if (leaf.right == kNoPage) {
            *page = 0;
            return Status::OK();
        }
        // The cap comes from the file size only once a second hop is needed, so zero or one hop
        // costs no size query.
        if (hops == 1) max_hops = MaxPages();
        if (hops > 1 && hops > max_hops)
            return file_->Damaged("ciclo nos ponteiros de irmãos", label_, at);
        const uint32_t from = at;
        at = leaf.right;
        ZV_RETURN_IF_ERROR(ReadNode(at, from, &leaf));
        if (!leaf.leaf())
            return file_->Damaged("ponteiro de irmão de folha leva a nó interno", label_, from);
        // Keys moved right by a split in progress may lie anywhere in the
        // sibling, not only at its start.
        i = LowerBound(leaf.entries, key, recno);
    }
    *page = at;
    *index = i;
    return Status::OK();
}

template <typename Visit>
Status CdxTag::WalkLeaves(Visit visit) {
    std::vector<Step> path;
    ZV_RETURN_IF_ERROR(DescendEdge(false, &path));
    // Starts at the leftmost leaf and follows right links; `visit` returning false stops the walk
    // with OK.
    uint32_t at = path.back().page;
    Node leaf = std::move(path.back().node);
    const uint64_t max_hops = MaxPages();
    for (uint64_t hops = 0;; ++hops) {
        if (!visit(leaf)) return Status::OK();
        if (leaf.right == kNoPage) return Status::OK();
        // hops counts the links followed; more than the file's page cap means the links form a
        // loop.
        if (hops > max_hops) return file_->Damaged("ciclo nos ponteiros de irmãos", label_, at);
        const uint32_t from = at;
        at = leaf.right;
        ZV_RETURN_IF_ERROR(ReadNode(at, from, &leaf));
        if (!leaf.leaf())
            return file_->Damaged("ponteiro de irmão de folha leva a nó interno", label_, from);
    }
}

template <typename Read>
Status CdxTag::RetryLocked(Read read) {
    Status s = read();
    // A Corruption seen without the lock may be a page freed and reused meanwhile. Other results,
    // a read-only handle, or a lock already held make the first answer final.
    if (!s.IsCorruption() || !file_->writable() || file_->updating()) return s;
    CdxUpdateScope lock(file_);
    // If the lock can't be taken, the first error is returned rather than the lock failure;
    // otherwise the read reruns under the lock and that answer stands.
    if (!lock.status().ok()) return s;
    return read();
}

Status CdxTag::Count(uint64_t* count) {
    uint64_t n = 0;
    ZV_RETURN_IF_ERROR(RetryLocked([&] {
        // Reset inside the lambda because RetryLocked() may run it twice.
        n = 0;
        return WalkLeaves([&](const Node& leaf) {
            n += leaf.entries.size();
            return true;
        });
    }));
    *count = n;
    return Status::OK();
}

Status CdxTag::Entries(std::vector<CdxEntry>* out) {
    std::vector<CdxEntry> all;
    ZV_RETURN_IF_ERROR(RetryLocked([&] {
        // Cleared for the same reason: a rerun must not append to the entries of the first
        // attempt.
        all.clear();
        return WalkLeaves([&](const Node& leaf) {
            all.insert(all.end(), leaf.entries.begin(), leaf.entries.end());
            return true;
        });
    }));
    *out = std::move(all);
    return Status::OK();
}

Status CdxTag::FindRecord(uint32_t recno, std::string* key) {
    bool found = false;
    std::string k;
    ZV_RETURN_IF_ERROR(RetryLocked([&] {
        // The first match in tag order wins and ends the walk early.
        found = false;
        return WalkLeaves([&](const Node& leaf) {
            for (const CdxEntry& e : leaf.entries) {
                if (e.recno == recno) {
                    k = e.key;
                    found = true;
                    return false;
                }
            }
            return true;
        });
    }));
    if (!found)
        return Status::NotFound("Registro " + std::to_string(recno) + " não está na " + label_ +
                                " do índice " + file_->display());
    *key = std::move(k);
    return Status::OK();
}

Status CdxTag::Insert(std::string_view key, uint32_t recno, bool* added) {
    std::string full;
    ZV_RETURN_IF_ERROR(FullKey(key, &full));
    // Record numbers start at 1, which lets InsertLocked() seek with recno 0 as a bound below
    // every stored record.
    if (recno == 0)
        return Status::InvalidArgument("Registro número 0 não pode entrar na " + label_ +
                                       " do índice " + file_->display());
    ZV_RETURN_IF_ERROR(file_->BeginUpdate());
    bool done = false;
    Status s = InsertLocked(full, recno, &done);
    // EndUpdate() runs even when the change failed, so the lock taken by BeginUpdate() is
    // released.
    Status e = file_->EndUpdate();
    if (s.ok() && e.ok() && added != nullptr) *added = done;
    // The change's own error wins over EndUpdate()'s; *added is set only when both succeed.
    return s.ok() ? e : s;
}

Status CdxTag::Delete(std::string_view key, uint32_t recno) {
    std::string full;
    ZV_RETURN_IF_ERROR(FullKey(key, &full));
    ZV_RETURN_IF_ERROR(file_->BeginUpdate());
    Status s = DeleteLocked(full, recno);
    // As in Insert(), the update is always ended, and a failure of DeleteLocked() is reported
    // first.
    Status e = file_->EndUpdate();
    return s.ok() ? e : s;
}

Status CdxTag::InsertLocked(const std::string& key, uint32_t recno, bool* added) {
    *added = false;
    if (info_.unique) {
        uint32_t page = 0;
        Node leaf;
        size_t i = 0;
        // Recno 0 sorts before every stored record of the key, so the entry found is the key's
        // first occurrence if it has one; page 0 means nothing is >= it.
        ZV_RETURN_IF_ERROR(SeekLeaf(key, 0, &page, &leaf, &i));
        if (page != 0 && leaf.entries[i].key == key) return Status::OK();
    }
    std::vector<Step> path;
    ZV_RETURN_IF_ERROR(Descend(key, recno, &path));
    Step& leaf = path.back();
    // The descent used the full pair, so an exact duplicate would sit at pos.
    const size_t pos = LowerBound(leaf.node.entries, key, recno);
    if (pos < leaf.node.entries.size() && leaf.node.entries[pos].recno == recno &&
        leaf.node.entries[pos].key == key)
        return Status::InvalidArgument("Registro " + std::to_string(recno) +
                                       " já está com esta chave na " + label_ + " do índice " +
                                       file_->display());
    leaf.node.entries.insert(leaf.node.entries.begin() + pos, CdxEntry{key, recno});
    // Split() reads this position to tell an append at the end from an insert in the middle.
    leaf.index = pos;
    // Store() writes the leaf and carries splits and new greatest pairs up the path.
    ZV_RETURN_IF_ERROR(Store(path, path.size() - 1));
    *added = true;
    return Status::OK();
}

Status CdxTag::DeleteLocked(const std::string& key, uint32_t recno) {
    std::vector<Step> path;
    ZV_RETURN_IF_ERROR(Descend(key, recno, &path));
    Step& leaf = path.back();
    const size_t pos = LowerBound(leaf.node.entries, key, recno);
    if (pos == leaf.node.entries.size() || leaf.node.entries[pos].recno != recno ||
        leaf.node.entries[pos].key != key)
        return Status::NotFound("Registro " + std::to_string(recno) +
                                " não está com esta chave na " + label_ + " do índice " +
                                file_->display());
    // Removing the leaf's only entry makes Store() drop the page; removing its greatest entry
    // lowers the parent's branch key.
    leaf.node.entries.erase(leaf.node.entries.begin() + pos);
    leaf.index = pos;
    return Store(path, path.size() - 1);
}

Status CdxTag::Store(std::vector<Step>& path, size_t depth) {
    Step& step = path[depth];
    Node& node = step.node;
    // An emptied non-root node is unlinked and freed. The root is instead rewritten as an empty
    // root leaf, also when an interior root lost its last branch, so an empty tag still has a root
    // page.
    if (node.size() == 0) {
        if (depth > 0) return RemoveNode(path, depth);
        node.attr = cdx::kAttrRoot | cdx::kAttrLeaf;
        node.left = node.right = kNoPage;
        node.branches.clear();
        return file_->WriteNode(step.page, node, info_.key_length, pad_);
    }
    char buf[kPageSize];
    // EncodeNode() fails when the node no longer fits one page; Split() then writes both halves
    // and updates the parents itself.
    if (!cdx::EncodeNode(node, info_.key_length, pad_, buf)) return Split(path, depth);
    ZV_RETURN_IF_ERROR(file_->WriteRaw(step.page, buf, kPageSize));
    if (depth == 0) return Status::OK();
    Branch& up = path[depth - 1].node.branches[path[depth - 1].index];
    const std::string* max_key;
    uint32_t max_recno;
    MaxOf(node, &max_key, &max_recno);
    // The parent's branch must hold this node's greatest pair. If it already does, the upward walk
    // stops; otherwise the parent is rewritten, which may change its own maximum in turn.
    if (up.recno == max_recno && up.key == *max_key) return Status::OK();
    up.key = *max_key;
    up.recno = max_recno;
    // Example: deleting the greatest entry of the rightmost leaf lowers its branch, and so every
    // ancestor whose last branch pointed down this path.
    return Store(path, depth - 1);
}

namespace {

// Where to split an overfull leaf: the first index of the right half.
// An append at the end of the last leaf keeps the left page full (keys
// added in order then fill pages); otherwise the halves get about the same
// bytes. Returns 0 when no split point gives two fitting halves.
size_t LeafSplitPoint(const std::vector<CdxEntry>& entries, bool append, size_t key_length,
                      char pad) {
    const size_t n = entries.size();
    auto fits = [&](size_t m) {
        return cdx::LeafBytes(entries, 0, m, key_length, pad) <= cdx::kLeafSpace &&
               cdx::LeafBytes(entries, m, n, key_length, pad) <= cdx::kLeafSpace;
    };
    // Append case: all but the new last entry stay left when both sides fit, so keys added in
    // increasing order leave full pages behind.
    if (append && n >= 2 && fits(n - 1)) return n - 1;
    // Sizes with the entry width of the whole node: an upper bound of each
    // half's real size.
    uint32_t max_recno = 0;
    for (const CdxEntry& e : entries) max_recno = std::max(max_recno, e.recno);
    // nb is the entry width for the whole node's largest recno, an upper bound of each half's
    // width.
    const size_t nb = cdx::EntryBytes(key_length, max_recno);
    std::vector<size_t> stored(n), full(n);
    for (size_t i = 0; i < n; ++i) {
        // stored[i] is the key bytes entry i takes after dropping trailing pad and the prefix
        // shared with the previous key; full[i] is its size when it opens a page and shares
        // nothing.
        const size_t trail = cdx::TrailCount(entries[i].key, pad);
        full[i] = key_length - trail;
        stored[i] =
            i == 0 ? full[i]
                   : key_length - trail - cdx::DupCount(entries[i - 1].key, entries[i].key, trail);
    }
    size_t total = 0;
    for (size_t i = 0; i < n; ++i) total += stored[i];
    size_t best = 0;
    size_t best_diff = SIZE_MAX;
    size_t left = 0;  // stored bytes of entries [0, m)
    for (size_t m = 1; m < n; ++m) {
        left += stored[m - 1];
        const size_t lbytes = m * nb + left;
        // The right half's first entry loses its predecessor, so it counts full[m] instead of
        // stored[m]. Example: nb 6, stored {10,2,2,2}, full[2] 10, m 2: left is 2*6+12 = 24, right
        // is 2*6+10+2 = 24, difference 0.
        const size_t rbytes = (n - m) * nb + full[m] + (total - left - stored[m]);
        if (lbytes > cdx::kLeafSpace || rbytes > cdx::kLeafSpace) continue;
        const size_t diff = lbytes > rbytes ? lbytes - rbytes : rbytes - lbytes;
        if (diff < best_diff) {
            best_diff = diff;
            best = m;
        }
    }
    if (best != 0) return best;
    // When the width bound rejects every point, exact sizes decide, and the first point where both
    // halves fit is taken.
    for (size_t m = 1; m < n; ++m)
        if (fits(m)) return m;
    return 0;
}

}  // namespace

Status CdxTag::Split(std::vector<Step>& path, size_t depth) {
    Step& step = path[depth];
    const Node& node = step.node;
    const uint32_t page = step.page;
    const size_t n = node.size();
    // The right sibling's back link is rewritten below, so the file checks that pointer before any
    // page changes.
    if (node.right != kNoPage) ZV_RETURN_IF_ERROR(file_->CheckPointer(node.right, page, label_));
    size_t m;
    if (node.leaf()) {
        // Append: there is no right sibling and the changed entry is the last one.
        const bool append = node.right == kNoPage && step.index + 1 >= n;
        m = LeafSplitPoint(node.entries, append, info_.key_length, pad_);
        if (m == 0)
            return Status::Corruption("Erro interno no índice " + file_->display() +
                                      ": folha sem ponto de divisão (" + label_ + ")");
    } else {
        // The new branch sits at index + 1, so index + 2 >= n means it was added at the end; the
        // left node then keeps n - 1 branches.
        const bool append = node.right == kNoPage && step.index + 2 >= n;
        m = append ? n - 1 : n / 2;
    }

    uint32_t right_page = 0;
    ZV_RETURN_IF_ERROR(file_->AllocPage(&right_page));
    Node left, right;
    // The right half takes the new page, the old right link and the leaf attribute; the left half
    // keeps the old page and its attributes, minus root.
    right.attr = node.leaf() ? cdx::kAttrLeaf : 0;
    right.left = page;
    right.right = node.right;
    left.attr = static_cast<uint16_t>(node.attr & ~cdx::kAttrRoot);
    left.left = node.left;
    left.right = right_page;
    if (node.leaf()) {
        left.entries.assign(node.entries.begin(), node.entries.begin() + m);
        right.entries.assign(node.entries.begin() + m, node.entries.end());
    } else {
        left.branches.assign(node.branches.begin(), node.branches.begin() + m);
        right.branches.assign(node.branches.begin() + m, node.branches.end());
    }
    // The right page is written before the left page shrinks, so a reader following the left
    // page's new right link finds the moved keys already there.
    ZV_RETURN_IF_ERROR(file_->WriteNode(right_page, right, info_.key_length, pad_));

    // Root split: a new root gets one branch per half, and the header pointer switches last, after
    // both halves and the root are written.
    if (depth == 0) {
        uint32_t root_page = 0;
        ZV_RETURN_IF_ERROR(file_->AllocPage(&root_page));
        Node root;
        root.attr = cdx::kAttrRoot;
        root.branches.push_back(BranchFor(left, page));
        root.branches.push_back(BranchFor(right, right_page));
        ZV_RETURN_IF_ERROR(file_->WriteNode(root_page, root, info_.key_length, pad_));
        ZV_RETURN_IF_ERROR(file_->WriteNode(page, left, info_.key_length, pad_));
        return file_->WriteU32(info_.header_offset + cdx::kHdrRoot, root_page);
    }
    ZV_RETURN_IF_ERROR(file_->WriteNode(page, left, info_.key_length, pad_));
    // Offset 4 of a page holds its left link; the old right sibling now points back at the new
    // page.
    if (node.right != kNoPage) ZV_RETURN_IF_ERROR(file_->WriteU32(node.right + 4, right_page));
    Step& parent = path[depth - 1];
    const size_t i = parent.index;
    // The parent's branch gets the left half's maximum and a branch for the right half follows it;
    // Store() may then split the parent in turn.
    parent.node.branches[i] = BranchFor(left, page);
    parent.node.branches.insert(parent.node.branches.begin() + i + 1, BranchFor(right, right_page));
    return Store(path, depth - 1);
}

Status CdxTag::RemoveNode(std::vector<Step>& path, size_t depth) {
    const uint32_t page = path[depth].page;
    const Node& node = path[depth].node;
    // Both neighbours are checked before either link is written.
    for (uint32_t sibling : {node.left, node.right})
        if (sibling != kNoPage) ZV_RETURN_IF_ERROR(file_->CheckPointer(sibling, page, label_));
    // Offsets 8 and 4 hold the right and left links, so the neighbours are joined around this
    // page.
    if (node.left != kNoPage) ZV_RETURN_IF_ERROR(file_->WriteU32(node.left + 8, node.right));
    if (node.right != kNoPage) ZV_RETURN_IF_ERROR(file_->WriteU32(node.right + 4, node.left));
    Step& parent = path[depth - 1];
    parent.node.branches.erase(parent.node.branches.begin() + parent.index);
    ZV_RETURN_IF_ERROR(Store(path, depth - 1));
    // The page is freed only after the parent no longer points at it.
    return file_->FreePages({page});
}

Status CdxTag::CollectPages(std::vector<uint32_t>* pages) {
    uint32_t root = 0;
    ZV_RETURN_IF_ERROR(ReadRoot(&root));
    std::vector<uint32_t> all{root};
    std::unordered_set<uint32_t> seen{root};
    std::vector<uint32_t> level{root};
    // Breadth-first, one level at a time; leaves have no branches, so the leaf level ends the
    // loop.
    for (size_t depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxDepth)
            return file_->Damaged("árvore profunda demais", label_, info_.header_offset);
        std::vector<uint32_t> next;
        for (uint32_t page : level) {
            Node node;
            ZV_RETURN_IF_ERROR(ReadNode(page, page, &node));
            for (const Branch& b : node.branches) {
                // A child reached twice is reported as damage rather than listed twice.
                if (!seen.insert(b.child).second)
                    return file_->Damaged("página " + HexNumber(b.child) + " alcançada duas vezes",
                                          label_, page);
                next.push_back(b.child);
                all.push_back(b.child);
            }
        }
        level = std::move(next);
    }
    *pages = std::move(all);
    return Status::OK();
}

Status CdxTag::BuildTree(CdxFile* file, const std::vector<CdxEntry>& entries, size_t key_length,
                         char pad, uint32_t* root) {
    // An empty entry list gives one empty root leaf.
    if (entries.empty()) {
        uint32_t page = 0;
        ZV_RETURN_IF_ERROR(file->AllocPage(&page));
        Node leaf;
        leaf.attr = cdx::kAttrRoot | cdx::kAttrLeaf;
        ZV_RETURN_IF_ERROR(file->WriteNode(page, leaf, key_length, pad));
        *root = page;
        return Status::OK();
    }
    // Leaf boundaries: each leaf takes entries while they fit.
    std::vector<size_t> starts;
    const size_t n = entries.size();
    for (size_t i = 0; i < n;) {
        starts.push_back(i);
        size_t used = 0;
        uint32_t max_recno = 0;
        size_t j = i;
        for (; j < n; ++j) {
            const std::string& key = entries[j].key;
            const size_t trail = cdx::TrailCount(key, pad);
            const size_t dup = j == i ? 0 : cdx::DupCount(entries[j - 1].key, key, trail);
            const size_t stored = key_length - dup - trail;
            const uint32_t recno = std::max(max_recno, entries[j].recno);
            const size_t nb = cdx::EntryBytes(key_length, recno);
            // Greedy packing: the entry width comes from the largest recno in the leaf so far, so
            // a larger recno raises the cost of every entry already taken, and the whole count is
            // multiplied by nb. A leaf's first entry shares no prefix.
            if ((j - i + 1) * nb + used + stored > cdx::kLeafSpace) break;
            used += stored;
            max_recno = recno;
        }
        i = j;
    }

    // Pages come from the free list first, then from the end of the file;
    // runs of consecutive pages are written in large batches, each level
    // before the level that points to it.
    std::string batch;
    uint64_t batch_at = 0;
    auto flush = [&]() -> Status {
        if (batch.empty()) return Status::OK();
        Status s = file->WriteRaw(batch_at, batch.data(), batch.size());
        batch.clear();
        return s;
    };
    auto add = [&](const Node& node, uint32_t page) -> Status {
        // A page not adjacent to the batch's end starts a new batch; pages are byte offsets here,
        // as the comparison with batch_at + batch.size() shows.
        if (!batch.empty() && batch_at + batch.size() != page) ZV_RETURN_IF_ERROR(flush());
        if (batch.empty()) batch_at = page;
        const size_t at = batch.size();
        batch.resize(at + kPageSize);
        if (!cdx::EncodeNode(node, key_length, pad, batch.data() + at))
            return Status::Corruption("Erro interno no índice " + file->display() +
                                      ": nó montado não cabe na página");
        // Batches are written once they reach 1 MiB, which bounds the buffer.
        if (batch.size() >= (1u << 20)) return flush();
        return Status::OK();
    };
    // Writes one level of nodes made by `fill` and returns their branches.
    auto write_level = [&](size_t count, uint16_t attr, auto fill,
                           std::vector<Branch>* up) -> Status {
        std::vector<uint32_t> pages;
        ZV_RETURN_IF_ERROR(file->AllocPages(static_cast<uint32_t>(count), &pages));
        up->clear();
        for (size_t k = 0; k < count; ++k) {
            Node node;
            // A level of one node is the root level.
            node.attr = static_cast<uint16_t>(attr | (count == 1 ? cdx::kAttrRoot : 0));
            node.left = k == 0 ? kNoPage : pages[k - 1];
            node.right = k + 1 == count ? kNoPage : pages[k + 1];
            fill(k, &node);
            ZV_RETURN_IF_ERROR(add(node, pages[k]));
            // Each node's branch for the level above carries its greatest pair.
            up->push_back(BranchFor(node, pages[k]));
        }
        // Flushed before returning, so each level is on disk before the level that points to it.
        return flush();
    };

    std::vector<Branch> level;
    ZV_RETURN_IF_ERROR(write_level(
        starts.size(), cdx::kAttrLeaf,
        [&](size_t k, Node* leaf) {
            const size_t end = k + 1 == starts.size() ? n : starts[k + 1];
            leaf->entries.assign(entries.begin() + starts[k], entries.begin() + end);
        },
        &level));
    // Each interior node takes up to per_node branches. Example: 1000 leaves at 50 per node give
    // 20 interior nodes, then one root, where the loop stops.
    const size_t per_node = cdx::MaxBranches(key_length);
    while (level.size() > 1) {
        const std::vector<Branch> below = std::move(level);
        ZV_RETURN_IF_ERROR(
            write_level((below.size() + per_node - 1) / per_node, 0,
                        [&](size_t k, Node* node) {
                            const size_t begin = k * per_node;
                            const size_t end = std::min(below.size(), begin + per_node);
                            node->branches.assign(below.begin() + begin, below.begin() + end);
                        },
                        &level));
    }
    *root = level[0].child;
    return Status::OK();
}

}  // namespace zv
