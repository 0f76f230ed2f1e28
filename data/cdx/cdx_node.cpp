/*
 * Converts between a decoded Node and the 512-byte page layout of cdx_format.h. DecodeNode reads
 * the common node header and hands leaves to DecodeLeaf and interior pages to DecodeInterior; each
 * checks counts and field widths against the page before reading further, and returns a text
 * describing the defect. EncodeNode writes the same layout back. It derives the duplicate and
 * trailing bit widths from the key length, and the entry width from the largest record number.
 * LeafBytes applies the same trailing, duplicate and width rules as EncodeNode, so a caller can
 * tell whether a run of entries fits one leaf before encoding it.
 */
#include "data/util/bytes.h"
#include "data/cdx/cdx_node.h"

#include <algorithm>
#include <cstring>

namespace zv::cdx {

namespace {

// Counts significant bits, 0 for 0: 10 (binary 1010) gives 4 and 0x1200 gives 13.
int BitWidth(uint64_t v) {
    int bits = 0;
    while (v != 0) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// v >> n, defined for every n the bit-width fields of a page can give.
uint64_t Shr(uint64_t v, int n) { return n >= 64 ? 0 : v >> n; }

// Entries are read upward from offset 24, and key bytes are taken downward from 512. key_end is
// where the last copied key begins.
std::string DecodeLeaf(const char* page, size_t count, size_t key_length, char pad, Node* out) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(page);
    const uint32_t recno_mask = GetU32(page + 14);
    const uint32_t dup_mask = u[18];
    const uint32_t trail_mask = u[19];
    const int rb = u[20];
    const int db = u[21];
    const int tb = u[22];
    const int nb = u[23];
    // NB is limited to 8 so that V fits in a uint64_t. RB + DB may then reach 64, which is why the
    // shifts below go through Shr().
    if (nb < 1 || nb > 8 || rb + db + tb > 8 * nb)
        return "folha com larguras de campo inválidas (" + std::to_string(rb) + "+" +
               std::to_string(db) + "+" + std::to_string(tb) + " bits em " + std::to_string(nb) +
               " bytes)";
    // Checked first, so that entries_end stays inside the page before it is compared with key_end.
    if (count * static_cast<size_t>(nb) > kLeafSpace)
        return "folha com " + std::to_string(count) + " chaves, mais do que cabem na página";
    out->entries.resize(count);
    size_t key_end = kPageSize;
    const size_t entries_end = kLeafHeaderSize + count * nb;
    const std::string* prev = nullptr;
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        const unsigned char* e = u + kLeafHeaderSize + i * nb;
        // Little-endian assembly: the bytes 00 12 40 give V = 0x401200.
        for (int b = nb - 1; b >= 0; --b) v = (v << 8) | e[b];
        const uint32_t recno = static_cast<uint32_t>(v & recno_mask);
        const size_t dup = static_cast<size_t>(Shr(v, rb) & dup_mask);
        const size_t trail = static_cast<size_t>(Shr(v, rb + db) & trail_mask);
        if (recno == 0) return "chave " + std::to_string(i) + " da folha com registro zero";
        // The first key has no previous key to share bytes with. dup + trail <= key_length keeps
        // `stored` from wrapping below zero.
        if (dup + trail > key_length || (prev == nullptr && dup != 0))
            return "chave " + std::to_string(i) + " da folha com contagens inválidas (repetidos " +
                   std::to_string(dup) + ", finais " + std::to_string(trail) + ")";
        const size_t stored = key_length - dup - trail;
        // Stops the downward-growing key bytes before they cross into the entry area.
        if (key_end < entries_end + stored)
            return "chaves da folha invadem a área de entradas (chave " + std::to_string(i) + ")";
        key_end -= stored;
        Entry& entry = out->entries[i];
        entry.recno = recno;
        entry.key.resize(key_length);
        // prev points into out->entries, which was resized before the loop, so it stays valid.
        if (dup > 0) std::memcpy(entry.key.data(), prev->data(), dup);
        std::memcpy(entry.key.data() + dup, page + key_end, stored);
        std::memset(entry.key.data() + dup + stored, pad, trail);
        prev = &entry.key;
    }
    // Both values are kept; comparing them is left to the caller.
    out->free_field = GetU16(page + 12);
    out->free_actual = key_end - entries_end;
    return std::string();
}

std::string DecodeInterior(const char* page, size_t count, size_t key_length, Node* out) {
    if (count == 0) return "nó interno sem chaves";
    // Entries have a fixed width (key + 4-byte recno + 4-byte child), so the count alone bounds
    // the page use.
    if (count * (key_length + 8) > kInteriorSpace)
        return "nó interno com " + std::to_string(count) + " chaves, mais do que cabem na página";
    out->branches.resize(count);
    const char* p = page + kNodeHeaderSize;
    for (size_t i = 0; i < count; ++i, p += key_length + 8) {
        Branch& b = out->branches[i];
        b.key.assign(p, key_length);
        b.recno = GetU32BE(p + key_length);
        b.child = GetU32BE(p + key_length + 4);
    }
    return std::string();
}

}  // namespace

int ComparePair(std::string_view ka, uint32_t ra, std::string_view kb, uint32_t rb) {
    int c = ka.compare(kb);
    // Normalized to -1/0/1. Keys compare byte by byte as unsigned characters, and a key that is a
    // prefix of another sorts first.
    if (c != 0) return c < 0 ? -1 : 1;
    if (ra != rb) return ra < rb ? -1 : 1;
    return 0;
}

int CountBits(size_t key_length) { return BitWidth(key_length); }

// Starts at 3 bytes and widens until the record bits fit. Key length 10 gives 8 count bits. Recno
// 0x1200 needs 13 bits, and 24 - 8 = 16 is enough, so NB is 3. Recno 100000 needs 17 bits, so NB
// is 4.
int EntryBytes(size_t key_length, uint32_t max_recno) {
    const int count_bits = 2 * CountBits(key_length);
    const int need = BitWidth(max_recno);
    int nb = 3;
    while (8 * nb - count_bits < need) ++nb;
    return nb;
}

// A key made only of pad bytes gives its full length.
size_t TrailCount(std::string_view key, char pad) {
    size_t n = 0;
    while (n < key.size() && key[key.size() - 1 - n] == pad) ++n;
    return n;
}

size_t DupCount(std::string_view a, std::string_view b, size_t trail) {
    // Excluding the trailing pad keeps dup + trail <= key length, as DecodeLeaf requires. It
    // assumes trail <= b.size().
    const size_t limit = std::min(a.size(), b.size() - trail);
    size_t n = 0;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Uses one NB for the whole range, taken from its largest record number, exactly as EncodeNode
// would.
size_t LeafBytes(const std::vector<Entry>& entries, size_t begin, size_t end, size_t key_length,
                 char pad) {
    uint32_t max_recno = 0;
    size_t stored = 0;
    for (size_t i = begin; i < end; ++i) {
        const std::string& key = entries[i].key;
        max_recno = std::max(max_recno, entries[i].recno);
        const size_t trail = TrailCount(key, pad);
        const size_t dup = i == begin ? 0 : DupCount(entries[i - 1].key, key, trail);
        stored += key_length - dup - trail;
    }
    return (end - begin) * EntryBytes(key_length, max_recno) + stored;
}

std::string DecodeNode(const char* page, size_t key_length, char pad, Node* out) {
    out->attr = GetU16(page);
    const size_t count = GetU16(page + 2);
    out->left = GetU32(page + 4);
    out->right = GetU32(page + 8);
    out->branches.clear();
    // 3 (root and leaf) is the highest valid attribute value.
    if (out->attr > (kAttrRoot | kAttrLeaf)) {
        out->entries.clear();
        return "atributo de página inválido " + HexNumber(out->attr);
    }
    if (out->leaf()) {
        // The entries' key strings are reused (resized, not freed), so a
        // node decoded again and again allocates nothing once warm.
        std::string err = DecodeLeaf(page, count, key_length, pad, out);
        if (!err.empty()) out->entries.clear();
        return err;
    }
    out->entries.clear();
    return DecodeInterior(page, count, key_length, out);
}

bool EncodeNode(const Node& node, size_t key_length, char pad, char* page) {
    // Zeroing first leaves the bytes after the last interior entry zero, as well as the leaf's
    // free gap.
    std::memset(page, 0, kPageSize);
    PutU16(page, node.attr);
    PutU16(page + 2, static_cast<uint16_t>(node.size()));
    PutU32(page + 4, node.left);
    PutU32(page + 8, node.right);
    if (!node.leaf()) {
        if (node.branches.size() * (key_length + 8) > kInteriorSpace) return false;
        char* p = page + kNodeHeaderSize;
        for (const Branch& b : node.branches) {
            std::memcpy(p, b.key.data(), key_length);
            PutU32BE(p + key_length, b.recno);
            PutU32BE(p + key_length + 4, b.child);
            p += key_length + 8;
        }
        return true;
    }
    const std::vector<Entry>& entries = node.entries;
    uint32_t max_recno = 0;
    for (const Entry& e : entries) max_recno = std::max(max_recno, e.recno);
    const int count_bits = CountBits(key_length);
    const int nb = EntryBytes(key_length, max_recno);
    // With key length 10 and NB 3 this gives RB 16 and DB = TB = 4, as in the directory example of
    // cdx_format.h.
    const int rb = 8 * nb - 2 * count_bits;
    if (entries.size() * nb > kLeafSpace) return false;
    size_t key_end = kPageSize;
    const size_t entries_end = kLeafHeaderSize + entries.size() * nb;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& key = entries[i].key;
        const size_t trail = TrailCount(key, pad);
        const size_t dup = i == 0 ? 0 : DupCount(entries[i - 1].key, key, trail);
        const size_t stored = key_length - dup - trail;
        // The node does not fit; the caller gets false and the partly written page is of no use.
        if (key_end < entries_end + stored) return false;
        key_end -= stored;
        std::memcpy(page + key_end, key.data() + dup, stored);
        // Packs the fields low to high: the recno in bits 0..RB-1, then dup, then trail.
        const uint64_t v = static_cast<uint64_t>(entries[i].recno) |
                           (static_cast<uint64_t>(dup) << rb) |
                           (static_cast<uint64_t>(trail) << (rb + count_bits));
        char* e = page + kLeafHeaderSize + i * nb;
        for (int b = 0; b < nb; ++b) e[b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    PutU16(page + 12, static_cast<uint16_t>(key_end - entries_end));
    // Avoids shifting a 32-bit 1 by 32 or more bits, which is undefined behaviour.
    const uint32_t recno_mask = rb >= 32 ? 0xFFFFFFFFu : ((1u << rb) - 1);
    PutU32(page + 14, recno_mask);
    // Duplicate and trailing counts share one width, so both masks and both width bytes are equal.
    page[18] = static_cast<char>((1u << count_bits) - 1);
    page[19] = static_cast<char>((1u << count_bits) - 1);
    page[20] = static_cast<char>(rb);
    page[21] = static_cast<char>(count_bits);
    page[22] = static_cast<char>(count_bits);
    page[23] = static_cast<char>(nb);
    return true;
}

}  // namespace zv::cdx
