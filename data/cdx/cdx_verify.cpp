// CdxTag::Verify: the structural check of one tag's tree.
//
// The tree is read level by level from the root. Each level's pages, in
// the order their parents list them, must be linked left to right by their
// sibling pointers; each page is reached once; all pages of a level are
// leaves or all are interior; (key, recno) pairs increase along every level;
// each interior entry equals the greatest pair of its child.
#include <unordered_set>

#include "data/util/bytes.h"
#include "data/cdx/cdx_format.h"
#include "data/cdx/cdx_tag.h"

namespace zv {

using cdx::Branch;
using cdx::ComparePair;
using cdx::kNoPage;
using cdx::Node;

namespace {

constexpr size_t kMaxDepth = 32;

struct Pending {
    uint32_t page;
    uint32_t parent;      // page holding the pointer
    const Branch* bound;  // the parent's entry for it; null for the root
};

}  // namespace

Status CdxTag::Verify(CdxTreeStats* stats) {
    const bool lock = file_->writable();
    if (lock) ZV_RETURN_IF_ERROR(file_->BeginUpdate());
    Status s = VerifyLocked(stats);
    if (lock) {
        Status e = file_->EndUpdate();
        if (s.ok()) s = e;
    }
    return s;
}

Status CdxTag::VerifyLocked(CdxTreeStats* stats) {
    CdxTreeStats counted;
    uint32_t root = 0;
    ZV_RETURN_IF_ERROR(ReadRoot(&root));
    std::unordered_set<uint32_t> seen{root};
    std::vector<Node> parents;  // keeps the bounds of the level being read alive
    std::vector<Pending> level{{root, info_.header_offset, nullptr}};
    for (size_t depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxDepth)
            return file_->Damaged("árvore com mais de " + std::to_string(kMaxDepth) + " níveis",
                                  label_, root);
        std::vector<Node> nodes(level.size());
        bool level_is_leaf = false;
        const std::string* prev_key = nullptr;
        uint32_t prev_recno = 0;
        for (size_t k = 0; k < level.size(); ++k) {
            const Pending& p = level[k];
            Node& node = nodes[k];
            ZV_RETURN_IF_ERROR(ReadNode(p.page, p.parent, &node));
            auto bad = [&](const std::string& what) {
                return file_->Damaged(what, label_, p.page);
            };
            if (k == 0) {
                level_is_leaf = node.leaf();
                counted.levels = static_cast<uint32_t>(depth + 1);
            }
            ++(node.leaf() ? counted.leaf_pages : counted.interior_pages);
            if (node.leaf() != level_is_leaf) return bad("folhas em níveis diferentes da árvore");
            if (node.root() != (depth == 0))
                return bad(depth == 0 ? "raiz sem o atributo de raiz"
                                      : "página com atributo de raiz fora da raiz");
            const uint32_t want_left = k == 0 ? kNoPage : level[k - 1].page;
            const uint32_t want_right = k + 1 == level.size() ? kNoPage : level[k + 1].page;
            if (node.left != want_left)
                return bad("ponteiro de irmão esquerdo " + HexNumber(node.left) + " em vez de " +
                           HexNumber(want_left));
            if (node.right != want_right)
                return bad("ponteiro de irmão direito " + HexNumber(node.right) + " em vez de " +
                           HexNumber(want_right));
            if (node.size() == 0 && depth > 0) return bad("nó vazio fora da raiz");
            if (node.leaf()) {
                if (node.free_field != node.free_actual)
                    return bad("espaço livre anotado " + std::to_string(node.free_field) +
                               " em vez de " + std::to_string(node.free_actual));
                for (size_t i = 0; i < node.entries.size(); ++i) {
                    const CdxEntry& e = node.entries[i];
                    if (prev_key != nullptr &&
                        ComparePair(*prev_key, prev_recno, e.key, e.recno) >= 0)
                        return bad("chave " + std::to_string(i) + " (registro " +
                                   std::to_string(e.recno) + ") fora de ordem");
                    prev_key = &e.key;
                    prev_recno = e.recno;
                }
                counted.keys += node.entries.size();
            } else {
                for (size_t i = 0; i < node.branches.size(); ++i) {
                    const Branch& b = node.branches[i];
                    if (prev_key != nullptr &&
                        ComparePair(*prev_key, prev_recno, b.key, b.recno) >= 0)
                        return bad("chave interna " + std::to_string(i) + " fora de ordem");
                    prev_key = &b.key;
                    prev_recno = b.recno;
                }
            }
            if (p.bound != nullptr && node.size() > 0) {
                const std::string& max_key =
                    node.leaf() ? node.entries.back().key : node.branches.back().key;
                const uint32_t max_recno =
                    node.leaf() ? node.entries.back().recno : node.branches.back().recno;
                if (ComparePair(max_key, max_recno, p.bound->key, p.bound->recno) != 0)
                    return file_->Damaged("chave interna para a página " + HexNumber(p.page) +
                                              " difere da maior chave dela",
                                          label_, p.parent);
            }
        }
        std::vector<Pending> next;
        if (!level_is_leaf) {
            for (size_t k = 0; k < nodes.size(); ++k) {
                for (const Branch& b : nodes[k].branches) {
                    ZV_RETURN_IF_ERROR(file_->CheckPointer(b.child, level[k].page, label_));
                    if (!seen.insert(b.child).second)
                        return file_->Damaged(
                            "página " + HexNumber(b.child) + " alcançada duas vezes (ciclo na árvore)",
                            label_, level[k].page);
                    next.push_back({b.child, level[k].page, &b});
                }
            }
        }
        parents = std::move(nodes);
        level = std::move(next);
    }
    if (stats != nullptr) *stats = counted;
    return Status::OK();
}

}  // namespace zv
