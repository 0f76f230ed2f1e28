#include "data/util/bytes.h"
#include "data/cdx/cdx_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "data/cdx/cdx_format.h"
#include "data/cdx/cdx_tag.h"
#include "data/dbf/lock_scheme.h"
#include "data/platform/path.h"

namespace zv {

using cdx::kHeaderSize;
using cdx::kNoPage;
using cdx::kPageSize;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

// Tag names: letters, digits and underscores, not starting with a digit.
bool ValidTagName(std::string_view name) {
    if (name.empty() || name.size() > cdx::kMaxTagNameLength) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    for (char c : name) {
        const char u = Upper(c);
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) return false;
    }
    return true;
}

// A name from the directory: trailing blanks and zero bytes are padding.
std::string TrimName(const std::string& key) {
    size_t n = key.size();
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0')) --n;
    return key.substr(0, n);
}

// Reads a zero-terminated expression from the pool at `offset`.
std::string PoolString(const char* pool, size_t offset) {
    if (offset >= cdx::kPoolSize) return std::string();
    const char* begin = pool + offset;
    const char* end = static_cast<const char*>(std::memchr(begin, 0, cdx::kPoolSize - offset));
    return std::string(begin, end ? end : pool + cdx::kPoolSize);
}

// A tag header (or the file header when `expr` is empty) as we create it.
void FormatHeader(uint32_t root, uint16_t key_length, uint8_t options, const std::string& expr,
                  const std::string& for_expr, char* h) {
    std::memset(h, 0, kHeaderSize);
    cdx::PutU32(h + cdx::kHdrRoot, root);
    cdx::PutU16(h + cdx::kHdrKeyLength, key_length);
    h[cdx::kHdrOptions] = static_cast<char>(options);
    h[cdx::kHdrSignature] = 1;
    cdx::PutU16(h + cdx::kHdrLengths, kHeaderSize);
    cdx::PutU16(h + cdx::kHdrLengths + 2, kPageSize);
    const uint16_t key_len = static_cast<uint16_t>(expr.size() + 1);
    cdx::PutU16(h + cdx::kHdrForOffset, key_len);
    cdx::PutU16(h + cdx::kHdrForLength, static_cast<uint16_t>(for_expr.size() + 1));
    cdx::PutU16(h + cdx::kHdrKeyOffset, 0);
    cdx::PutU16(h + cdx::kHdrKeyExprLength, key_len);
    std::memcpy(h + cdx::kHdrPool, expr.data(), expr.size());
    std::memcpy(h + cdx::kHdrPool + key_len, for_expr.data(), for_expr.size());
}

}  // namespace

CdxFile::CdxFile(std::unique_ptr<File> file) : file_(std::move(file)) {}

CdxFile::~CdxFile() {
    if (lock_depth_ > 0) {
        lock_depth_ = 1;
        EndUpdate();
    }
}

Status CdxFile::Open(std::string_view path, std::unique_ptr<CdxFile>* out) {
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(path, &host));
    const std::string display(path);
    std::unique_ptr<File> file;
    Status s = File::Open(host, File::Mode::kReadWrite, display, &file);
    if (s.IsIOError()) s = File::Open(host, File::Mode::kReadOnly, display, &file);
    ZV_RETURN_IF_ERROR(s);

    char h[kHeaderSize];
    size_t got = 0;
    ZV_RETURN_IF_ERROR(file->ReadAt(0, kHeaderSize, h, &got));
    const std::string bad = "Índice " + display + " danificado: ";
    if (got < kHeaderSize)
        return Status::Corruption(bad + "arquivo de " + std::to_string(got) +
                                  " bytes, menor que o cabeçalho (posição 0)");
    const uint16_t key_length = cdx::GetU16(h + cdx::kHdrKeyLength);
    const uint8_t options = static_cast<uint8_t>(h[cdx::kHdrOptions]);
    if (key_length != cdx::kDirectoryKeyLength)
        return Status::Corruption(bad + "cabeçalho com tamanho de chave " +
                                  std::to_string(key_length) +
                                  " em vez de 10, não é um índice composto (posição 12)");
    if ((options & cdx::kOptCompact) == 0)
        return Status::NotSupported("Índice " + display +
                                    " não é um índice composto compacto (opções " + HexNumber(options) +
                                    ")");
    out->reset(new CdxFile(std::move(file)));
    return Status::OK();
}

Status CdxFile::Create(std::string_view path, std::unique_ptr<CdxFile>* out) {
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(path, &host));
    std::unique_ptr<File> file;
    ZV_RETURN_IF_ERROR(File::Create(host, std::string(path), &file));
    char buf[kHeaderSize + kPageSize];
    FormatHeader(kHeaderSize, cdx::kDirectoryKeyLength,
                 cdx::kOptStructure | cdx::kOptCompound | cdx::kOptCompact, "", "", buf);
    cdx::Node root;
    root.attr = cdx::kAttrRoot | cdx::kAttrLeaf;
    cdx::EncodeNode(root, cdx::kDirectoryKeyLength, ' ', buf + kHeaderSize);
    ZV_RETURN_IF_ERROR(file->WriteAt(0, buf, sizeof buf));
    out->reset(new CdxFile(std::move(file)));
    return Status::OK();
}

std::unique_ptr<CdxTag> CdxFile::Directory() {
    CdxTagInfo info;
    info.key_length = cdx::kDirectoryKeyLength;
    info.header_offset = 0;
    return std::make_unique<CdxTag>(this, info, CdxKeyKind::kCharacter);
}

Status CdxFile::ReadTagHeader(const std::string& name, uint32_t offset, CdxTagInfo* info) {
    const std::string label = "tag " + name;
    uint64_t size = 0;
    ZV_RETURN_IF_ERROR(file_->Size(&size));
    if (offset % kPageSize != 0 || offset < kHeaderSize || offset + uint64_t{kHeaderSize} > size)
        return Damaged("cabeçalho da tag em " + HexNumber(offset) + " fora do arquivo", label, 0);
    char h[kHeaderSize];
    ZV_RETURN_IF_ERROR(file_->ReadExact(offset, kHeaderSize, h));
    CdxTagInfo t;
    t.name = name;
    t.header_offset = offset;
    t.key_length = cdx::GetU16(h + cdx::kHdrKeyLength);
    if (t.key_length == 0 || t.key_length > cdx::kMaxKeyLength)
        return Damaged("tamanho de chave " + std::to_string(t.key_length) + " inválido", label,
                       offset);
    t.options = static_cast<uint8_t>(h[cdx::kHdrOptions]);
    t.unique = (t.options & cdx::kOptUnique) != 0;
    t.has_for = (t.options & cdx::kOptFor) != 0;
    t.descending = cdx::GetU16(h + cdx::kHdrDescending) != 0;
    const char* pool = h + cdx::kHdrPool;
    t.key_expr = PoolString(pool, cdx::GetU16(h + cdx::kHdrKeyOffset));
    if (t.key_expr.empty()) return Damaged("expressão da chave vazia", label, offset);
    if (cdx::GetU16(h + cdx::kHdrForLength) > 1)
        t.for_expr = PoolString(pool, cdx::GetU16(h + cdx::kHdrForOffset));
    *info = std::move(t);
    return Status::OK();
}

Status CdxFile::ListTags(std::vector<CdxTagInfo>* out) {
    std::vector<CdxEntry> dir;
    ZV_RETURN_IF_ERROR(Directory()->Entries(&dir));
    std::vector<CdxTagInfo> tags;
    for (const CdxEntry& e : dir) {
        CdxTagInfo info;
        ZV_RETURN_IF_ERROR(ReadTagHeader(TrimName(e.key), e.recno, &info));
        tags.push_back(std::move(info));
    }
    *out = std::move(tags);
    return Status::OK();
}

Status CdxFile::FindTag(std::string_view name, CdxTagInfo* info) {
    std::vector<CdxEntry> dir;
    ZV_RETURN_IF_ERROR(Directory()->Entries(&dir));
    const std::string wanted = UpperAscii(name);
    for (const CdxEntry& e : dir) {
        const std::string have = TrimName(e.key);
        if (UpperAscii(have) == wanted) return ReadTagHeader(have, e.recno, info);
    }
    return Status::NotFound("Tag " + wanted + " não existe no índice " + display());
}

Status CdxFile::GetTag(std::string_view name, CdxKeyKind kind, std::unique_ptr<CdxTag>* out) {
    CdxTagInfo info;
    ZV_RETURN_IF_ERROR(FindTag(name, &info));
    if (info.descending)
        return Status::NotSupported("Tag " + info.name + " do índice " + display() +
                                    " é descendente, o que este programa não trata");
    *out = std::make_unique<CdxTag>(this, std::move(info), kind);
    return Status::OK();
}

namespace {

// Sorts entries of key_length-byte keys by (key, recno), as ComparePair()
// orders them. A million keys of a bulk build are sorted as 16-byte items
// (the key's first 8 bytes as a big-endian number, the entry's place and
// record number), the rest of the key compared from one contiguous copy of
// all keys only when the first 8 bytes tie: far fewer cache misses than
// sorting the strings themselves.
void SortEntries(size_t key_length, std::vector<CdxEntry>* entries) {
    const size_t n = entries->size();
    std::string flat(n * key_length, '\0');
    struct Item {
        uint64_t prefix;
        uint32_t place;
        uint32_t recno;
    };
    std::vector<Item> items(n);
    const size_t head = key_length < 8 ? key_length : 8;
    for (size_t i = 0; i < n; ++i) {
        const std::string& k = (*entries)[i].key;
        std::memcpy(&flat[i * key_length], k.data(), key_length);
        uint64_t p = 0;
        for (size_t b = 0; b < 8; ++b)
            p = (p << 8) | (b < head ? static_cast<unsigned char>(k[b]) : 0u);
        items[i] = Item{p, static_cast<uint32_t>(i), (*entries)[i].recno};
    }
    const char* keys = flat.data();
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (key_length > 8) {
            int c = std::memcmp(keys + a.place * key_length + 8, keys + b.place * key_length + 8,
                                key_length - 8);
            if (c != 0) return c < 0;
        }
        return a.recno < b.recno;
    });
    std::vector<CdxEntry> sorted;
    sorted.reserve(n);
    for (const Item& it : items) sorted.push_back(std::move((*entries)[it.place]));
    entries->swap(sorted);
}

// Pads, checks, sorts and (for unique tags) thins the caller's entries.
Status PrepareEntries(const std::string& what, size_t key_length, char pad, bool unique,
                      std::vector<CdxEntry>* entries) {
    for (CdxEntry& e : *entries) {
        if (e.key.size() > key_length)
            return Status::InvalidArgument("Chave de " + std::to_string(e.key.size()) +
                                           " bytes maior que o tamanho " +
                                           std::to_string(key_length) + " da " + what);
        if (e.recno == 0)
            return Status::InvalidArgument("Registro número 0 não pode entrar na " + what);
        e.key.resize(key_length, pad);
    }
    SortEntries(key_length, entries);
    for (size_t i = 1; i < entries->size(); ++i) {
        const CdxEntry& a = (*entries)[i - 1];
        const CdxEntry& b = (*entries)[i];
        if (a.recno == b.recno && a.key == b.key)
            return Status::InvalidArgument("Registro " + std::to_string(b.recno) +
                                           " aparece duas vezes com a mesma chave na " + what);
    }
    if (unique) {
        auto last =
            std::unique(entries->begin(), entries->end(),
                        [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key; });
        entries->erase(last, entries->end());
    }
    return Status::OK();
}

}  // namespace

Status CdxFile::AddTag(const CdxNewTag& def, std::vector<CdxEntry> entries) {
    const std::string name = UpperAscii(def.name);
    if (!ValidTagName(def.name))
        return Status::InvalidArgument("Nome de tag inválido \"" + def.name + "\" no índice " +
                                       display());
    if (def.key_length == 0 || def.key_length > cdx::kMaxKeyLength)
        return Status::InvalidArgument("Tamanho de chave " + std::to_string(def.key_length) +
                                       " inválido para a tag " + name + " (1 a 240)");
    if (def.key_expr.empty() || def.key_expr.size() + def.for_expr.size() + 2 > cdx::kPoolSize)
        return Status::InvalidArgument("Expressões da tag " + name +
                                       " vazias ou longas demais (até 510 bytes)");
    if (!writable()) return ReadOnlyError();
    const char pad = def.kind == CdxKeyKind::kCharacter ? ' ' : '\0';
    ZV_RETURN_IF_ERROR(PrepareEntries("tag " + name + " do índice " + display(), def.key_length,
                                      pad, def.unique, &entries));

    ZV_RETURN_IF_ERROR(BeginUpdate());
    Status s = [&]() -> Status {
        CdxTagInfo existing;
        Status found = FindTag(name, &existing);
        if (found.ok())
            return Status::InvalidArgument("Tag " + name + " já existe no índice " + display());
        if (!found.IsNotFound()) return found;
        uint32_t header = 0;
        ZV_RETURN_IF_ERROR(AllocAtEnd(2, &header));
        uint32_t root = 0;
        ZV_RETURN_IF_ERROR(CdxTag::BuildTree(this, entries, def.key_length, pad, &root));
        uint8_t options = cdx::kOptCompound | cdx::kOptCompact;
        if (def.unique) options |= cdx::kOptUnique;
        if (!def.for_expr.empty()) options |= cdx::kOptFor;
        char h[kHeaderSize];
        FormatHeader(root, def.key_length, options, def.key_expr, def.for_expr, h);
        ZV_RETURN_IF_ERROR(WriteRaw(header, h, kHeaderSize));
        return Directory()->Insert(name, header);
    }();
    Status e = EndUpdate();
    return s.ok() ? e : s;
}

Status CdxFile::RebuildTag(std::string_view name, CdxKeyKind kind, std::vector<CdxEntry> entries) {
    if (!writable()) return ReadOnlyError();
    ZV_RETURN_IF_ERROR(BeginUpdate());
    Status s = [&]() -> Status {
        CdxTagInfo info;
        ZV_RETURN_IF_ERROR(FindTag(name, &info));
        if (info.descending)
            return Status::NotSupported("Tag " + info.name + " do índice " + display() +
                                        " é descendente, o que este programa não trata");
        CdxTag tag(this, info, kind);
        ZV_RETURN_IF_ERROR(PrepareEntries("tag " + info.name + " do índice " + display(),
                                          info.key_length, tag.pad(), info.unique, &entries));
        std::vector<uint32_t> old_pages;
        if (!tag.CollectPages(&old_pages).ok()) old_pages.clear();
        uint32_t root = 0;
        ZV_RETURN_IF_ERROR(CdxTag::BuildTree(this, entries, info.key_length, tag.pad(), &root));
        ZV_RETURN_IF_ERROR(WriteU32(info.header_offset + cdx::kHdrRoot, root));
        return FreePages(old_pages);
    }();
    Status e = EndUpdate();
    return s.ok() ? e : s;
}

Status CdxFile::VerifyDirectory() { return Directory()->Verify(); }

Status CdxFile::VerifyFreeList(uint64_t* count) {
    const bool lock = writable();
    if (lock) ZV_RETURN_IF_ERROR(BeginUpdate());
    Status s = [&]() -> Status {
        const std::string label = "lista de páginas livres";
        // Pages in use: the directory's tree, each tag's header and tree.
        std::unordered_map<uint32_t, std::string> used;
        std::vector<uint32_t> pages;
        ZV_RETURN_IF_ERROR(Directory()->CollectPages(&pages));
        for (uint32_t p : pages) used.emplace(p, "lista de tags");
        std::vector<CdxTagInfo> tags;
        ZV_RETURN_IF_ERROR(ListTags(&tags));
        for (const CdxTagInfo& t : tags) {
            const std::string owner = "tag " + t.name;
            used.emplace(t.header_offset, owner);
            used.emplace(t.header_offset + kPageSize, owner);
            CdxTag tag(this, t, CdxKeyKind::kCharacter);
            ZV_RETURN_IF_ERROR(tag.CollectPages(&pages));
            for (uint32_t p : pages) used.emplace(p, owner);
        }
        // The list, each page checked before its link is followed.
        std::unordered_set<uint32_t> free_pages;
        uint32_t page = 0, from = 0;
        ZV_RETURN_IF_ERROR(ReadU32(cdx::kHdrFreeList, &page));
        while (page != 0 && page != kNoPage) {
            ZV_RETURN_IF_ERROR(CheckPointer(page, from, label));
            auto owner = used.find(page);
            if (owner != used.end())
                return Damaged("página " + HexNumber(page) + " livre e em uso pela " + owner->second,
                               label, from);
            if (!free_pages.insert(page).second)
                return Damaged("ciclo na lista em " + HexNumber(page), label, from);
            from = page;
            ZV_RETURN_IF_ERROR(ReadU32(page, &page));
        }
        if (count != nullptr) *count = free_pages.size();
        return Status::OK();
    }();
    if (lock) {
        Status e = EndUpdate();
        if (s.ok()) s = e;
    }
    return s;
}

Status CdxFile::BeginUpdate(int wait_ms) {
    if (!writable()) return ReadOnlyError();
    if (lock_depth_ == 0) {
        ZV_RETURN_IF_ERROR(file_->Lock(IndexLockOffset(), 1, wait_ms));
        uint64_t size = 0;
        Status s = file_->Size(&size);
        if (!s.ok()) {
            file_->Unlock(IndexLockOffset(), 1);
            return s;
        }
        end_ = (size + kPageSize - 1) / kPageSize * kPageSize;
        dirty_ = false;
        ++generation_;
    }
    ++lock_depth_;
    return Status::OK();
}

Status CdxFile::EndUpdate() {
    if (lock_depth_ <= 0) return Status::OK();
    if (--lock_depth_ > 0) return Status::OK();
    Status s;
    if (dirty_) {
        char b[4];
        s = file_->ReadExact(cdx::kHdrChangeCounter, 4, b);
        if (s.ok()) {
            cdx::PutU32BE(b, cdx::GetU32BE(b) + 1);
            s = file_->WriteAt(cdx::kHdrChangeCounter, b, 4);
        }
        dirty_ = false;
    }
    file_->Unlock(IndexLockOffset(), 1);
    return s;
}

Status CdxFile::CheckPointer(uint32_t page, uint32_t from, const std::string& tag) const {
    if (page % kPageSize != 0 || page < kHeaderSize)
        return Damaged("ponteiro de página " + HexNumber(page) + " inválido", tag, from);
    if (!PagePointerOk(page))
        return Damaged("ponteiro de página " + HexNumber(page) + " fora do arquivo", tag, from);
    return Status::OK();
}

Status CdxFile::ReadPage(uint32_t page, uint32_t from, const std::string& tag, char* buf) {
    if (page % kPageSize != 0 || page < kHeaderSize)
        return Damaged("ponteiro de página " + HexNumber(page) + " inválido", tag, from);
    size_t got = 0;
    ZV_RETURN_IF_ERROR(file_->ReadAt(page, kPageSize, buf, &got));
    if (got < kPageSize)
        return Damaged("ponteiro de página " + HexNumber(page) + " fora do arquivo", tag, from);
    if (lock_depth_ > 0) return Status::OK();
    // Without the lock another program may be rewriting this very page, and
    // the system does not promise that a read sees all of a write or none
    // of it: read until two reads agree.
    char again[kPageSize];
    for (int tries = 0; tries < 100; ++tries) {
        ZV_RETURN_IF_ERROR(file_->ReadAt(page, kPageSize, again, &got));
        if (got == kPageSize && std::memcmp(buf, again, kPageSize) == 0) return Status::OK();
        if (got == kPageSize) std::memcpy(buf, again, kPageSize);
    }
    return Damaged("página " + HexNumber(page) + " muda a cada leitura", tag, from);
}

Status CdxFile::SeekCacheBegin(bool* usable) {
    *usable = false;
    if (lock_depth_ > 0) return Status::OK();
    char b[4];
    ZV_RETURN_IF_ERROR(file_->ReadExact(cdx::kHdrChangeCounter, 4, b));
    const uint32_t counter = cdx::GetU32BE(b);
    SeekCache& c = seek_cache_;
    if (!c.valid || c.counter != counter || c.generation != generation_) {
        c.roots.clear();
        c.pages.clear();
        c.counter = counter;
        c.generation = generation_;
        c.valid = true;
    }
    *usable = true;
    return Status::OK();
}

Status CdxFile::SeekCacheRoot(uint32_t header, uint32_t* root) {
    auto it = seek_cache_.roots.find(header);
    if (it != seek_cache_.roots.end()) {
        *root = it->second;
        return Status::OK();
    }
    ZV_RETURN_IF_ERROR(ReadU32(header + cdx::kHdrRoot, root));
    seek_cache_.roots.emplace(header, *root);
    return Status::OK();
}

const char* CdxFile::SeekCachePage(uint32_t page) const {
    auto it = seek_cache_.pages.find(page);
    return it == seek_cache_.pages.end() ? nullptr : it->second.data();
}

void CdxFile::SeekCacheKeep(uint32_t page, const char* buf) {
    if (seek_cache_.pages.size() >= kSeekCachePages) seek_cache_.pages.clear();
    std::memcpy(seek_cache_.pages[page].data(), buf, kPageSize);
}

Status CdxFile::ReadNode(uint32_t page, uint32_t from, const std::string& tag, size_t key_length,
                         char pad, cdx::Node* node) {
    char buf[kPageSize];
    ZV_RETURN_IF_ERROR(ReadPage(page, from, tag, buf));
    const std::string err = cdx::DecodeNode(buf, key_length, pad, node);
    if (!err.empty()) return Damaged(err, tag, page);
    return Status::OK();
}

Status CdxFile::WriteNode(uint32_t page, const cdx::Node& node, size_t key_length, char pad) {
    char buf[kPageSize];
    if (!cdx::EncodeNode(node, key_length, pad, buf))
        return Status::Corruption("Erro interno no índice " + display() + ": nó de " +
                                  std::to_string(node.size()) + " chaves não cabe na página " +
                                  HexNumber(page));
    return WriteRaw(page, buf, kPageSize);
}

Status CdxFile::WriteRaw(uint64_t offset, const char* data, size_t n) {
    ++generation_;
    dirty_ = true;
    return file_->WriteAt(offset, data, n);
}

Status CdxFile::WriteU32(uint64_t offset, uint32_t value) {
    char b[4];
    cdx::PutU32(b, value);
    return WriteRaw(offset, b, 4);
}

Status CdxFile::ReadU32(uint64_t offset, uint32_t* value) {
    char b[4];
    ZV_RETURN_IF_ERROR(file_->ReadExact(offset, 4, b));
    *value = cdx::GetU32(b);
    return Status::OK();
}

bool CdxFile::PagePointerOk(uint32_t page) const {
    if (page % kPageSize != 0 || page < kHeaderSize) return false;
    uint64_t size = end_;
    if (lock_depth_ == 0 && !file_->Size(&size).ok()) return false;
    return uint64_t{page} + kPageSize <= size;
}

Status CdxFile::AllocAtEnd(uint32_t count, uint32_t* first) {
    // Pages must stay below the lock offsets, which other programs lock
    // without regard to the file size.
    const uint64_t limit = (kLockBase - kFileLockLength) / kPageSize * kPageSize;
    if (end_ + uint64_t{count} * kPageSize > limit)
        return Status::IOError("Índice " + display() + " chegou ao tamanho máximo (2 GB)");
    *first = static_cast<uint32_t>(end_);
    end_ += uint64_t{count} * kPageSize;
    return Status::OK();
}

Status CdxFile::AllocPage(uint32_t* page) {
    uint32_t head = 0;
    ZV_RETURN_IF_ERROR(ReadU32(cdx::kHdrFreeList, &head));
    if (head == 0 || head == kNoPage) return AllocAtEnd(1, page);
    if (!PagePointerOk(head))
        return Damaged("lista de páginas livres aponta para " + HexNumber(head), "lista de tags", 0);
    uint32_t next = 0;
    ZV_RETURN_IF_ERROR(ReadU32(head, &next));
    if (next != 0 && next != kNoPage && !PagePointerOk(next))
        return Damaged("lista de páginas livres aponta para " + HexNumber(next), "lista de tags", head);
    ZV_RETURN_IF_ERROR(WriteU32(cdx::kHdrFreeList, next));
    *page = head;
    return Status::OK();
}

Status CdxFile::AllocPages(uint32_t count, std::vector<uint32_t>* pages) {
    pages->clear();
    uint32_t head = 0;
    ZV_RETURN_IF_ERROR(ReadU32(cdx::kHdrFreeList, &head));
    const uint32_t old_head = head;
    std::unordered_set<uint32_t> taken;
    while (pages->size() < count && head != 0 && head != kNoPage) {
        if (!PagePointerOk(head) || !taken.insert(head).second)
            return Damaged("lista de páginas livres aponta para " + HexNumber(head), "lista de tags",
                           pages->empty() ? 0 : pages->back());
        pages->push_back(head);
        ZV_RETURN_IF_ERROR(ReadU32(head, &head));
    }
    if (head != old_head) ZV_RETURN_IF_ERROR(WriteU32(cdx::kHdrFreeList, head));
    const uint32_t rest = count - static_cast<uint32_t>(pages->size());
    if (rest > 0) {
        uint32_t first = 0;
        ZV_RETURN_IF_ERROR(AllocAtEnd(rest, &first));
        for (uint32_t i = 0; i < rest; ++i) pages->push_back(first + i * kPageSize);
    }
    return Status::OK();
}

Status CdxFile::FreePages(const std::vector<uint32_t>& pages) {
    if (pages.empty()) return Status::OK();
    uint32_t head = 0;
    ZV_RETURN_IF_ERROR(ReadU32(cdx::kHdrFreeList, &head));
    char buf[kPageSize];
    for (size_t i = pages.size(); i-- > 0;) {
        std::memset(buf, 0, kPageSize);
        cdx::PutU32(buf, i + 1 < pages.size() ? pages[i + 1] : head);
        ZV_RETURN_IF_ERROR(WriteRaw(pages[i], buf, kPageSize));
    }
    return WriteU32(cdx::kHdrFreeList, pages[0]);
}

Status CdxFile::Damaged(const std::string& what, const std::string& tag, uint64_t page) const {
    return Status::Corruption("Índice " + display() + " danificado: " + what + " (" + tag +
                              ", página " + HexNumber(page) + ")");
}

Status CdxFile::ReadOnlyError() const {
    return Status::IOError("Índice " + display() +
                           " está aberto somente para leitura; não é possível alterá-lo");
}

}  // namespace zv
