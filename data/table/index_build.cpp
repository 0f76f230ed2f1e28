#include "data/table/index_build.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "data/cdx/cdx_file.h"
#include "data/platform/path.h"
#include "data/table/index_key.h"
#include "data/table/table.h"

namespace zv {

Status CreateIndexFile(DbfFile* dbf, const std::string& cdx_path,
                       const std::vector<TagToBuild>& tags) {
    struct Compiled {
        CdxNewTag spec;
        std::unique_ptr<Expression> key, cond;
        std::vector<CdxEntry> entries;
    };
    std::vector<Compiled> compiled;
    std::vector<char> blank(dbf->record_length());
    dbf->BlankRecord(blank.data());
    for (const TagToBuild& t : tags) {
        Compiled c;
        auto where = [&](const std::string& what) {
            return "Índice " + cdx_path + ", tag " + t.name + ", " + what;
        };
        Status s = Expression::Compile(t.key, dbf->fields(), &c.key);
        if (!s.ok()) return s.WithContext(where("chave \"" + t.key + "\""));
        if (!t.for_clause.empty()) {
            s = Expression::Compile(t.for_clause, dbf->fields(), &c.cond);
            if (!s.ok()) return s.WithContext(where("condição FOR \"" + t.for_clause + "\""));
            if (c.cond->type() != ExprType::kLogical)
                return Status::InvalidArgument(where("a condição FOR não é lógica"));
        }
        ExprValue v;
        c.key->Eval(RecordView{blank.data(), 0}, &v);
        size_t len = IndexKeyLength(c.key->type(), v.text.size());
        if (len == 0 || len > 240)
            return Status::InvalidArgument(where("tamanho de chave " + std::to_string(len) +
                                                 " inválido"));
        c.spec.name = t.name;
        c.spec.key_expr = t.key;
        c.spec.for_expr = t.for_clause;
        c.spec.key_length = static_cast<uint16_t>(len);
        c.spec.kind = c.key->type() == ExprType::kText ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary;
        compiled.push_back(std::move(c));
    }
    ZV_RETURN_IF_ERROR(dbf->RefreshRecordCount());
    const uint32_t kBatch = 4096, count = dbf->record_count(), reclen = dbf->record_length();
    std::vector<char> buf(static_cast<size_t>(kBatch) * reclen);
    std::string key;
    ExprValue v;
    for (uint32_t first = 1; first <= count; first += kBatch) {
        uint32_t got;
        ZV_RETURN_IF_ERROR(dbf->ReadRecords(first, kBatch, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            RecordView rec{buf.data() + static_cast<size_t>(i) * reclen, first + i};
            for (Compiled& c : compiled) {
                if (c.cond && !c.cond->Matches(rec)) continue;
                c.key->Eval(rec, &v);
                EncodeIndexKey(v, c.spec.key_length, &key);
                c.entries.push_back(CdxEntry{key, rec.recno});
            }
        }
        if (got == 0) break;
    }
    std::unique_ptr<CdxFile> file;
    ZV_RETURN_IF_ERROR(CdxFile::Create(cdx_path, &file));
    for (Compiled& c : compiled) ZV_RETURN_IF_ERROR(file->AddTag(c.spec, std::move(c.entries)));
    return file->Sync();
}

namespace {

bool Exists(const std::string& path) {
    std::filesystem::path host;
    if (!HostPath(path, &host).ok()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(host, ec);
}

std::string BaseName(const std::string& table) {
    std::string base = table;
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.resize(dot);
    return base;
}

}  // namespace

Status BuildStandardIndexes(const std::string& dbf_path, const std::string& table) {
    std::string upper;
    for (char c : BaseName(table)) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    std::vector<std::string> files;
    for (const IndexTagDef& d : StandardIndexTags())
        if (upper == d.table && std::find(files.begin(), files.end(), d.file) == files.end())
            files.push_back(d.file);
    if (files.empty()) return Status::OK();
    std::unique_ptr<DbfFile> dbf;
    ZV_RETURN_IF_ERROR(DbfFile::Open(dbf_path, &dbf));
    std::string folder = dbf_path;
    size_t sep = folder.find_last_of("\\/");
    folder = sep == std::string::npos ? std::string() : folder.substr(0, sep + 1);
    for (const std::string& f : files) {
        std::vector<TagToBuild> tags;
        bool structural = false;
        for (const IndexTagDef& d : StandardTagsOf(f)) {
            tags.push_back({d.tag, d.key, d.for_clause});
            structural = d.structural;
        }
        // Index files keep the suite's spelling: upper-case name, lower-case
        // extension.
        std::string name = f.substr(0, f.size() - 4) + ".cdx";
        ZV_RETURN_IF_ERROR(CreateIndexFile(dbf.get(), folder + name, tags));
        if (structural) ZV_RETURN_IF_ERROR(dbf->SetStructuralCdxFlag(true));
    }
    return Status::OK();
}

Status ReindexTable(const std::string& folder, const std::string& table, std::string* report) {
    report->clear();
    std::unique_ptr<DbfFile> dbf;
    std::string table_path = JoinPath(folder, BaseName(table) + ".dbf");
    ZV_RETURN_IF_ERROR(DbfFile::Open(table_path, &dbf));
    // Bytes past the counted records first (a record whose writer died
    // before raising the count): engines that count by the file's size
    // would see a record without keys. It is dropped, as its Post never
    // returned and our next append would write over it; the tags are then
    // rebuilt for the counted records only.
    Status end = dbf->CheckFileEnd();
    if (end.IsCorruption()) {
        const uint32_t counted = dbf->record_count();
        ZV_RETURN_IF_ERROR(dbf->LockHeader(DefaultLockWaitMs()));
        uint64_t cut = 0;
        end = dbf->CutUncountedLocked(DefaultLockWaitMs(), &cut);
        dbf->UnlockHeader();
        ZV_RETURN_IF_ERROR(end);
        if (cut > 0)
            *report += "Tabela " + table_path + ": " + std::to_string(cut) + " bytes após os " +
                       std::to_string(counted) +
                       " registros contados removidos (inclusão interrompida antes de "
                       "atualizar o cabeçalho)\n";
    } else {
        ZV_RETURN_IF_ERROR(end);
    }
    std::vector<std::string> files = IndexFilesPresent(folder, table);
    std::string structural = BaseName(table) + ".CDX";
    if (dbf->has_structural_cdx() && Exists(JoinPath(folder, structural))) files.push_back(structural);
    if (files.empty()) {
        *report += "Tabela " + table_path + " não tem índices\n";
        return Status::OK();
    }
    const std::string owner = BaseName(table);
    for (const std::string& f : files) {
        std::string path = JoinPath(folder, f);
        std::vector<IndexTagDef> defs;
        for (const IndexTagDef& d : StandardTagsOf(f))
            if (SameFileName(owner, d.table)) defs.push_back(d);
        std::unique_ptr<TableIndexes> ix;
        Status s = TableIndexes::Open({path}, *dbf, &ix);
        // A file of the suite whose tags differ from its definition is
        // written anew, never rebuilt as it stands.
        bool other_tags = s.ok() && !ix->definition_damage().ok();
        if (other_tags) s = ix->definition_damage();
        if (s.ok()) {
            s = ix->Rebuild(dbf.get());
            if (s.ok()) {
                *report += "Índice " + path + " reconstruído\n";
                continue;
            }
        }
        // Tags this engine cannot evaluate differ from the definition too.
        other_tags = other_tags || (!defs.empty() && (s.IsInvalidArgument() || s.IsNotSupported()));
        if (!s.IsCorruption() && !other_tags) return s;
        // Close the damaged file first: Windows refuses to replace a file
        // that is still open.
        ix.reset();
        // The file is unreadable or not what the suite defines: write it
        // anew from the standard definition, replacing the damaged one only
        // when the new one is complete.
        if (defs.empty())
            return s.WithContext("Índice " + path +
                                 " danificado e de definição desconhecida; não foi reconstruído");
        std::vector<TagToBuild> tags;
        for (const IndexTagDef& d : defs) tags.push_back({d.tag, d.key, d.for_clause});
        std::string fresh = path + ".novo";
        std::filesystem::path host_fresh, host_old;
        ZV_RETURN_IF_ERROR(HostPath(fresh, &host_fresh));
        ZV_RETURN_IF_ERROR(HostPath(path, &host_old));
        std::error_code ec;
        std::filesystem::remove(host_fresh, ec);
        ZV_RETURN_IF_ERROR(CreateIndexFile(dbf.get(), fresh, tags));
        std::filesystem::rename(host_fresh, host_old, ec);
        if (ec)
            return Status::IOError("Não foi possível substituir " + path + " (" + ec.message() + ")");
        *report += "Índice " + path +
                   (other_tags ? " com tags diferentes da sua definição" : " danificado") +
                   "; criado de novo\n";
    }
    return Status::OK();
}

}  // namespace zv
