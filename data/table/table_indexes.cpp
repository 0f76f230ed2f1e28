#include "data/table/table_indexes.h"

#include <algorithm>
#include <cctype>

#include "data/table/catalog.h"
#include "data/table/index_key.h"
#include "data/util/bytes.h"

namespace zv {

namespace {

// Upper-case name without folder and extension: "D:\SIS\movim.dbf" -> "MOVIM".
std::string BaseNameUpper(std::string_view path) {
    size_t sep = path.find_last_of("\\/");
    if (sep != std::string_view::npos) path = path.substr(sep + 1);
    std::string name;
    for (char c : path) {
        if (c == '.') break;
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

// An expression as compared with its definition: letters upper case and
// blanks removed, except inside quoted texts ("", '' and []).
std::string Canonical(std::string_view expr) {
    std::string out;
    char close = 0;
    for (char c : expr) {
        if (close != 0) {
            out.push_back(c);
            if (c == close) close = 0;
        } else if (c == '"' || c == '\'' || c == '[') {
            close = c == '[' ? ']' : c;
            out.push_back(c);
        } else if (c != ' ' && c != '\t') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

std::string Quoted(std::string_view expr) {
    return expr.empty() ? std::string("nenhuma") : "\"" + std::string(expr) + "\"";
}

}  // namespace

Status CheckStandardTags(const std::string& path, std::string_view table,
                         const std::vector<CdxTagInfo>& tags) {
    const std::string owner = BaseNameUpper(table);
    std::vector<IndexTagDef> defs;
    for (const IndexTagDef& d : StandardTagsOf(BaseNameUpper(path)))
        if (owner == d.table) defs.push_back(d);
    if (defs.empty()) return Status::OK();
    auto damage = [&](const std::string& what) {
        return Status::Corruption("Índice " + path + " não corresponde à sua definição: " + what +
                                  ". Reconstrua-o com \"zaverovod-dbf reindexar\"");
    };
    for (const IndexTagDef& d : defs) {
        const CdxTagInfo* have = nullptr;
        for (const CdxTagInfo& t : tags)
            if (BaseNameUpper(t.name) == d.tag) have = &t;
        if (have == nullptr)
            return damage("falta a tag " + std::string(d.tag) + " (chave \"" + d.key + "\")" +
                          (tags.empty() ? "; o arquivo não tem nenhuma tag" : ""));
        if (Canonical(have->key_expr) != Canonical(d.key))
            return damage("a tag " + have->name + " tem a chave \"" + have->key_expr +
                          "\" em vez de \"" + d.key + "\"");
        const std::string have_for = have->has_for ? have->for_expr : std::string();
        if (Canonical(have_for) != Canonical(d.for_clause))
            return damage("a tag " + have->name + " tem a condição FOR " + Quoted(have_for) +
                          " em vez de " + Quoted(d.for_clause));
    }
    for (const CdxTagInfo& t : tags) {
        bool known = false;
        for (const IndexTagDef& d : defs) known = known || BaseNameUpper(t.name) == d.tag;
        if (!known)
            return damage("a tag " + t.name + " (chave \"" + t.key_expr +
                          "\") não faz parte deste índice");
    }
    return Status::OK();
}

Status TableIndexes::Open(const std::vector<std::string>& paths, const DbfFile& dbf,
                          std::unique_ptr<TableIndexes>* out) {
    std::unique_ptr<TableIndexes> ix(new TableIndexes());
    for (const std::string& path : paths) {
        std::unique_ptr<CdxFile> file;
        ZV_RETURN_IF_ERROR(CdxFile::Open(path, &file));
        std::vector<CdxTagInfo> infos;
        ZV_RETURN_IF_ERROR(file->ListTags(&infos));
        Status differs = CheckStandardTags(path, dbf.path(), infos);
        if (!differs.ok() && ix->definition_damage_.ok()) ix->definition_damage_ = differs;
        for (CdxTagInfo& info : infos) {
            // A file that differs from its definition is not written, so a
            // tag of it that cannot be used is left out for the readers
            // instead of refusing the table.
            Status s = ix->OpenTag(file.get(), path, info, dbf);
            if (!s.ok() && differs.ok()) return s;
        }
        ix->files_.push_back(std::move(file));
    }
    *out = std::move(ix);
    return Status::OK();
}

Status TableIndexes::OpenTag(CdxFile* file, const std::string& path, const CdxTagInfo& info,
                             const DbfFile& dbf) {
    Tag t;
    t.file = file;
    t.file_path = path;
    auto where = [&](const std::string& what) {
        return "Índice " + path + ", tag " + info.name + ", " + what;
    };
    Status s = Expression::Compile(info.key_expr, dbf.fields(), &t.key);
    if (!s.ok()) return s.WithContext(where("chave \"" + info.key_expr + "\""));
    if (info.has_for && !info.for_expr.empty()) {
        s = Expression::Compile(info.for_expr, dbf.fields(), &t.for_clause);
        if (!s.ok()) return s.WithContext(where("condição FOR \"" + info.for_expr + "\""));
        if (t.for_clause->type() != ExprType::kLogical)
            return Status::InvalidArgument(where("a condição FOR não é lógica"));
    }
    CdxKeyKind kind =
        t.key->type() == ExprType::kText ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary;
    size_t want = IndexKeyLength(t.key->type(), info.key_length);
    if (want != info.key_length)
        return Status::Corruption(where("tamanho de chave " + std::to_string(info.key_length) +
                                        " não corresponde à expressão"));
    s = file->GetTag(info.name, kind, &t.tag);
    if (!s.ok()) return s;
    t.info = info;
    tags_.push_back(std::move(t));
    return Status::OK();
}

bool TableIndexes::KeyOf(Tag& t, const RecordView& rec, std::string* key) const {
    if (t.for_clause && !t.for_clause->Matches(rec)) return false;
    ExprValue v;
    t.key->Eval(rec, &v);
    EncodeIndexKey(v, t.info.key_length, key);
    return true;
}

Status TableIndexes::Lock(int wait_ms) {
    for (locked_ = 0; locked_ < files_.size(); ++locked_) {
        Status s = files_[locked_]->BeginUpdate(wait_ms);
        if (!s.ok()) {
            // The file layer's words are about a record; say which index
            // another program is changing.
            if (s.IsLocked())
                s = Status::Locked("O índice " + files_[locked_]->display() +
                                   " está sendo alterado por outro usuário. Tente novamente.");
            Unlock();
            return s;
        }
    }
    return Status::OK();
}

void TableIndexes::Unlock() {
    while (locked_ > 0) {
        --locked_;
        files_[locked_]->EndUpdate();
    }
}

Status TableIndexes::Update(uint32_t recno, const char* before, const char* after) {
    std::string old_key, new_key;
    for (Tag& t : tags_) {
        bool had = before != nullptr && KeyOf(t, RecordView{before, recno}, &old_key);
        bool has = KeyOf(t, RecordView{after, recno}, &new_key);
        if (had && has && old_key == new_key) continue;
        if (had) {
            Status s = t.tag->Delete(old_key, recno);
            // A key another program already removed is no reason to stop.
            if (!s.ok() && !s.IsNotFound()) return s;
        }
        if (has) {
            Status s = t.tag->Insert(new_key, recno);
            if (!s.ok()) return s;
        }
    }
    return Status::OK();
}

Status TableIndexes::ExpectedEntries(Tag& t, DbfFile* dbf, std::vector<CdxEntry>* out) {
    out->clear();
    ZV_RETURN_IF_ERROR(dbf->RefreshRecordCount());
    const uint32_t kBatch = 1024, count = dbf->record_count(), reclen = dbf->record_length();
    std::vector<char> buf(static_cast<size_t>(kBatch) * reclen);
    std::string key;
    for (uint32_t first = 1; first <= count; first += kBatch) {
        uint32_t got;
        ZV_RETURN_IF_ERROR(dbf->ReadRecords(first, kBatch, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            if (KeyOf(t, RecordView{buf.data() + static_cast<size_t>(i) * reclen, first + i}, &key))
                out->push_back(CdxEntry{key, first + i});
        }
        if (got == 0) break;
    }
    std::sort(out->begin(), out->end(), [](const CdxEntry& a, const CdxEntry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    if (t.info.unique) {
        out->erase(std::unique(out->begin(), out->end(),
                               [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key; }),
                   out->end());
    }
    return Status::OK();
}

Status TableIndexes::Verify(DbfFile* dbf) {
    ZV_RETURN_IF_ERROR(definition_damage_);
    std::vector<CdxEntry> want, have;
    for (Tag& t : tags_) {
        std::string where = "Índice " + t.file_path + ", tag " + t.info.name;
        Status s = t.tag->Verify();
        if (!s.ok()) return s;
        ZV_RETURN_IF_ERROR(t.tag->Entries(&have));
        ZV_RETURN_IF_ERROR(ExpectedEntries(t, dbf, &want));
        size_t i = 0;
        while (i < want.size() && i < have.size() && want[i] == have[i]) ++i;
        if (i == want.size() && i == have.size()) continue;
        if (i < want.size() && (i >= have.size() || want[i].key < have[i].key ||
                                (want[i].key == have[i].key && want[i].recno < have[i].recno)))
            return Status::Corruption(where + ": falta a chave do registro " +
                                      std::to_string(want[i].recno) + " (" + HexBytes(want[i].key) +
                                      "); o índice tem " + std::to_string(have.size()) +
                                      " chaves, a tabela pede " + std::to_string(want.size()));
        return Status::Corruption(where + ": chave do registro " + std::to_string(have[i].recno) +
                                  " (" + HexBytes(have[i].key) +
                                  ") não corresponde à tabela; o índice tem " +
                                  std::to_string(have.size()) + " chaves, a tabela pede " +
                                  std::to_string(want.size()));
    }
    return Status::OK();
}

Status TableIndexes::Rebuild(DbfFile* dbf) {
    std::vector<CdxEntry> want;
    for (Tag& t : tags_) {
        ZV_RETURN_IF_ERROR(ExpectedEntries(t, dbf, &want));
        ZV_RETURN_IF_ERROR(t.file->RebuildTag(t.info.name, t.tag->kind(), std::move(want)));
        // The tag object cached the old root; open it again.
        ZV_RETURN_IF_ERROR(t.file->GetTag(t.info.name, t.tag->kind(), &t.tag));
    }
    return Status::OK();
}

}  // namespace zv
