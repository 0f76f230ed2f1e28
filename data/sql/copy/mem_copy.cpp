#include "data/sql/copy/mem_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/platform/path.h"
#include "data/sql/binder/bound_expr.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "data/util/cp1252.h"

namespace zv::sql {
namespace {

std::string UpperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

bool IsNumeric(char t) { return t == 'N' || t == 'F'; }

// The field's value as the table component's SetText takes it back.
std::string FieldAsTableText(const DbfField& f, const char* rec) {
    std::string_view raw(rec + f.offset, f.length);
    switch (f.type) {
        case 'C': return Cp1252ToUtf8(RightTrimmed(raw));
        case 'D': return std::string(Trimmed(raw));  // YYYYMMDD or ""
        case 'L': {
            int b = DecodeLogical(raw.empty() ? ' ' : raw[0]);
            return b < 0 ? "" : (b ? "T" : "F");
        }
        default: return std::string(Trimmed(raw));
    }
}

}  // namespace

void MemCopy::Layout() {
    uint32_t off = 1;
    for (DbfField& f : fields_) {
        f.offset = off;
        off += f.length;
    }
    record_length_ = off;
}

Status MemCopy::FromResult(const ResultSet& rs, std::unique_ptr<MemCopy>* out) {
    std::unique_ptr<MemCopy> m(new MemCopy());
    const auto& cols = rs.columns();
    ResultSet& mutable_rs = const_cast<ResultSet&>(rs);
    size_t saved = rs.position();
    for (size_t i = 0; i < cols.size(); ++i) {
        DbfField f;
        f.name = UpperAscii(cols[i].name);
        switch (cols[i].type) {
            case SqlType::kNumber:
                f.type = 'N';
                f.decimals = static_cast<uint8_t>(cols[i].decimals >= 0 ? std::min(cols[i].decimals, 10) : 8);
                f.length = 20;
                break;
            case SqlType::kDate: f.type = 'D'; f.length = 8; break;
            case SqlType::kBool: f.type = 'L'; f.length = 1; break;
            default: {
                f.type = 'C';
                size_t w = cols[i].width;
                if (w == 0 || !cols[i].declared) {  // the widest value decides
                    for (mutable_rs.First(); !mutable_rs.Eof(); mutable_rs.Next())
                        w = std::max(w, mutable_rs.CellAt(i).text.size());
                }
                f.length = static_cast<uint32_t>(std::clamp<size_t>(w, 1, 65000));
                break;
            }
        }
        m->fields_.push_back(f);
    }
    m->Layout();
    for (mutable_rs.First(); !mutable_rs.Eof(); mutable_rs.Next()) {
        Row r;
        r.data.assign(m->record_length_, ' ');
        for (size_t i = 0; i < cols.size(); ++i) {
            const DbfField& f = m->fields_[i];
            const Cell& c = mutable_rs.CellAt(i);
            char* dst = r.data.data() + f.offset;
            switch (c.type) {
                case SqlType::kText:
                    std::memcpy(dst, c.text.data(), std::min<size_t>(c.text.size(), f.length));
                    break;
                case SqlType::kNumber:
                    if (f.type == 'N' && !EncodeDbfNumber(c.number, f.length, f.decimals, f.name, dst).ok())
                        std::memset(dst, '*', f.length);
                    break;
                case SqlType::kDate:
                    if (f.type == 'D') Date::FromJulian(c.date).WriteDtos(dst);
                    break;
                case SqlType::kBool: *dst = c.boolean ? 'T' : 'F'; break;
                default: break;
            }
        }
        r.original = r.data;
        m->rows_.push_back(std::move(r));
    }
    mutable_rs.Seek(saved);
    m->read_only_ = true;
    m->First();
    *out = std::move(m);
    return Status::OK();
}

Status MemCopy::FromTable(const std::string& folder, const std::string& table,
                          const std::vector<std::string>& key_fields, std::unique_ptr<MemCopy>* out) {
    std::string file = table;
    if (file.find('.') == std::string::npos) file += ".dbf";
    std::unique_ptr<DbfFile> dbf;
    ZV_RETURN_IF_ERROR(DbfFile::OpenReadOnly(JoinPath(folder, file), &dbf));
    std::unique_ptr<MemCopy> m(new MemCopy());
    m->fields_ = dbf->fields();
    m->record_length_ = dbf->record_length();
    m->read_only_ = false;
    m->folder_ = folder;
    m->table_ = table;
    for (const std::string& k : key_fields) {
        int i = dbf->FieldIndex(k);
        if (i < 0)
            return Status::NotFound("Tabela " + dbf->path() + ": o campo-chave " + UpperAscii(k) +
                                    " não existe");
        m->key_fields_.push_back(i);
    }
    ZV_RETURN_IF_ERROR(dbf->RefreshRecordCount());
    const uint32_t len = dbf->record_length(), total = dbf->record_count();
    const uint32_t per = std::max<uint32_t>(1, 65536 / len);
    std::vector<char> buf(size_t(per) * len);
    for (uint32_t first = 1; first <= total;) {
        uint32_t n = std::min(per, total - first + 1), got = 0;
        ZV_RETURN_IF_ERROR(dbf->ReadRecords(first, n, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            const char* rec = buf.data() + size_t(i) * len;
            if (rec[0] == '*') continue;
            Row r;
            r.data.assign(rec, len);
            r.original = r.data;
            r.recno = first + i;
            m->rows_.push_back(std::move(r));
        }
        if (got < n) break;
        first += n;
    }
    m->First();
    *out = std::move(m);
    return Status::OK();
}

int MemCopy::FieldIndex(std::string_view name) const {
    std::string u = UpperAscii(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == u) return static_cast<int>(i);
    return -1;
}

Status MemCopy::FieldFor(std::string_view name, const DbfField** f) const {
    int i = FieldIndex(name);
    if (i < 0) return Status::NotFound("O campo " + UpperAscii(name) + " não existe na cópia");
    *f = &fields_[size_t(i)];
    return Status::OK();
}

// --- filter and navigation -------------------------------------------------

Status MemCopy::SetFilter(const std::string& expression) {
    std::unique_ptr<Expression> e;
    std::string trimmed(Trimmed(expression));
    if (!trimmed.empty()) {
        std::string cp, bad;
        if (!Utf8ToCp1252(expression, &cp, &bad))
            return Status::InvalidArgument("Filtro " + expression + ": o caractere '" + bad +
                                           "' não existe no código de página 1252");
        ZV_RETURN_IF_ERROR(Expression::Compile(cp, fields_, &e));
        if (e->type() != ExprType::kLogical)
            return Status::InvalidArgument("Filtro " + expression + ": não é uma condição");
    }
    filter_text_ = expression;
    filter_ = std::move(e);
    if (filtered_) First();
    return Status::OK();
}

Status MemCopy::SetFiltered(bool on) {
    filtered_ = on;
    First();
    return Status::OK();
}

bool MemCopy::Visible(size_t i) const {
    const Row& r = rows_[i];
    if (r.gone || r.state == RowState::kDeleted) return false;
    if (filtered_ && filter_) {
        RecordView v{r.data.data(), r.recno};
        return filter_->Matches(v);
    }
    return true;
}

void MemCopy::Seek(size_t from, bool forward) {
    if (forward) {
        for (size_t i = from; i < rows_.size(); ++i)
            if (Visible(i)) {
                current_ = i;
                eof_ = bof_ = false;
                return;
            }
        eof_ = true;
    } else {
        for (size_t i = from + 1; i-- > 0;)
            if (i < rows_.size() && Visible(i)) {
                current_ = i;
                eof_ = bof_ = false;
                return;
            }
        bof_ = true;
    }
}

void MemCopy::First() {
    Cancel();
    eof_ = bof_ = true;
    Seek(0, true);
    if (eof_) current_ = rows_.size();
}
void MemCopy::Last() {
    Cancel();
    eof_ = bof_ = true;
    if (!rows_.empty()) Seek(rows_.size() - 1, false);
    if (bof_) current_ = rows_.size();
}
void MemCopy::Next() {
    Cancel();
    if (eof_) return;
    Seek(current_ + 1, true);
}
void MemCopy::Prior() {
    Cancel();
    if (current_ == 0 || rows_.empty()) {
        bof_ = true;
        return;
    }
    size_t keep = current_;
    bool keep_eof = eof_;
    bof_ = false;
    Seek(std::min(current_, rows_.size()) - 1, false);
    if (bof_) {
        current_ = keep;
        eof_ = keep_eof;
    }
}

size_t MemCopy::RecordCount() const {
    size_t n = 0;
    for (size_t i = 0; i < rows_.size(); ++i) n += Visible(i);
    return n;
}

// --- field access ------------------------------------------------------------

const char* MemCopy::CurrentData() const {
    if (editing_ != EditMode::kNone) return edit_.data();
    if (eof_ || current_ >= rows_.size()) return nullptr;
    return rows_[current_].data.data();
}

Status MemCopy::GetText(std::string_view field, std::string* out) const {
    const DbfField* f = nullptr;
    ZV_RETURN_IF_ERROR(FieldFor(field, &f));
    const char* rec = CurrentData();
    if (!rec) return Status::InvalidArgument("Não há registro corrente na cópia");
    std::string_view raw(rec + f->offset, f->length);
    if (f->type == 'D') {
        Date d;
        *out = Date::FromDtos(raw, &d) ? d.ToBr() : "";
    } else if (f->type == 'C') {
        *out = Cp1252ToUtf8(RightTrimmed(raw));
    } else {
        *out = FieldAsTableText(*f, rec);
    }
    return Status::OK();
}

Status MemCopy::GetNumber(std::string_view field, double* out) const {
    const DbfField* f = nullptr;
    ZV_RETURN_IF_ERROR(FieldFor(field, &f));
    const char* rec = CurrentData();
    if (!rec) return Status::InvalidArgument("Não há registro corrente na cópia");
    std::string_view raw(rec + f->offset, f->length);
    double v = 0;
    std::string_view t = Trimmed(raw);
    if (!t.empty() && !ParseLooseNumber(t, &v))
        return Status::InvalidArgument("O campo " + f->name + " não contém um número");
    *out = v;
    return Status::OK();
}

Status MemCopy::GetDate(std::string_view field, Date* out) const {
    const DbfField* f = nullptr;
    ZV_RETURN_IF_ERROR(FieldFor(field, &f));
    const char* rec = CurrentData();
    if (!rec) return Status::InvalidArgument("Não há registro corrente na cópia");
    std::string_view raw(rec + f->offset, f->length);
    Date d;
    if (!Date::FromDtos(raw, &d)) return Status::InvalidArgument("O campo " + f->name + " não é uma data");
    *out = d;
    return Status::OK();
}

Status MemCopy::GetValue(std::string_view field, Value* out) const {
    const DbfField* f = nullptr;
    ZV_RETURN_IF_ERROR(FieldFor(field, &f));
    if (IsNumeric(f->type)) {
        double v = 0;
        ZV_RETURN_IF_ERROR(GetNumber(field, &v));
        *out = Value::Number(v);
    } else if (f->type == 'D') {
        Date d;
        ZV_RETURN_IF_ERROR(GetDate(field, &d));
        *out = Value::FromDate(d);
    } else if (f->type == 'L') {
        const char* rec = CurrentData();
        if (!rec) return Status::InvalidArgument("Não há registro corrente na cópia");
        int b = DecodeLogical(rec[f->offset]);
        *out = b < 0 ? Value() : Value::Logical(b == 1);
    } else {
        std::string t;
        ZV_RETURN_IF_ERROR(GetText(field, &t));
        *out = Value::Text(t);
    }
    return Status::OK();
}

// --- changes -----------------------------------------------------------------

Status MemCopy::Edit() {
    if (read_only_) return Status::NotSupported("Esta cópia de registros é somente leitura");
    if (editing_ != EditMode::kNone) return Status::OK();
    if (eof_ || current_ >= rows_.size()) return Status::InvalidArgument("Não há registro corrente na cópia");
    edit_ = rows_[current_].data;
    editing_ = EditMode::kEdit;
    return Status::OK();
}

Status MemCopy::Append() {
    if (read_only_) return Status::NotSupported("Esta cópia de registros é somente leitura");
    Cancel();
    edit_.assign(record_length_, ' ');
    editing_ = EditMode::kInsert;
    return Status::OK();
}

Status MemCopy::Writable(std::string_view field, const DbfField** f, char** dst) {
    if (editing_ == EditMode::kNone)
        return Status::InvalidArgument("A cópia não está em edição (Edit ou Append)");
    ZV_RETURN_IF_ERROR(FieldFor(field, f));
    *dst = edit_.data() + (*f)->offset;
    return Status::OK();
}

Status MemCopy::SetText(std::string_view field, std::string_view utf8) {
    const DbfField* f = nullptr;
    char* dst = nullptr;
    ZV_RETURN_IF_ERROR(Writable(field, &f, &dst));
    if (IsNumeric(f->type)) {
        std::string_view t = Trimmed(utf8);
        if (t.empty()) {
            std::memset(dst, ' ', f->length);
            return Status::OK();
        }
        double v = 0;
        if (!ParseLooseNumber(t, &v))
            return Status::InvalidArgument("Campo " + f->name + ": '" + std::string(utf8) + "' não é um número");
        return SetNumber(field, v);
    }
    if (f->type == 'D') {
        std::string_view t = Trimmed(utf8);
        Date d;
        if (!t.empty() && !Date::FromBr(t, &d) && !Date::FromDtos(t, &d))
            return Status::InvalidArgument("Campo " + f->name + ": '" + std::string(utf8) + "' não é uma data");
        return SetDate(field, t.empty() ? Date() : d);
    }
    if (f->type == 'L') {
        std::string_view t = Trimmed(utf8);
        *dst = t.empty() ? ' ' : (DecodeLogical(t[0]) == 1 ? 'T' : 'F');
        return Status::OK();
    }
    if (f->type != 'C') return Status::NotSupported("Campo " + f->name + ": tipo não editável na cópia");
    std::string cp, bad;
    if (!Utf8ToCp1252(utf8, &cp, &bad))
        return Status::InvalidArgument("Campo " + f->name + ": o caractere '" + bad +
                                       "' não existe no código de página 1252");
    if (cp.size() > f->length)
        return Status::InvalidArgument("Campo " + f->name + ": o texto tem " + std::to_string(cp.size()) +
                                       " caracteres e o campo só " + std::to_string(f->length));
    std::memset(dst, ' ', f->length);
    std::memcpy(dst, cp.data(), cp.size());
    return Status::OK();
}

Status MemCopy::SetNumber(std::string_view field, double value) {
    const DbfField* f = nullptr;
    char* dst = nullptr;
    ZV_RETURN_IF_ERROR(Writable(field, &f, &dst));
    if (!IsNumeric(f->type)) {
        if (f->type == 'C') return SetText(field, ShortestNumber(value));
        return Status::InvalidArgument("Campo " + f->name + ": não é numérico");
    }
    return EncodeDbfNumber(value, f->length, f->decimals, f->name, dst);
}

Status MemCopy::SetDate(std::string_view field, Date value) {
    const DbfField* f = nullptr;
    char* dst = nullptr;
    ZV_RETURN_IF_ERROR(Writable(field, &f, &dst));
    if (f->type != 'D') return Status::InvalidArgument("Campo " + f->name + ": não é uma data");
    value.WriteDtos(dst);
    return Status::OK();
}

Status MemCopy::SetValue(std::string_view field, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::kNull: return SetText(field, "");
        case Value::Kind::kText: return SetText(field, v.text());
        case Value::Kind::kNumber: return SetNumber(field, v.number());
        case Value::Kind::kDate: return SetDate(field, v.date());
        case Value::Kind::kLogical: return SetText(field, v.logical() ? "T" : "F");
    }
    return Status::OK();
}

void MemCopy::Log(size_t row) {
    if (std::find(log_.begin(), log_.end(), row) == log_.end()) log_.push_back(row);
}

Status MemCopy::Post() {
    if (editing_ == EditMode::kNone) return Status::OK();
    if (editing_ == EditMode::kEdit) {
        Row& r = rows_[current_];
        if (r.data != edit_) {
            r.data = edit_;
            if (r.state == RowState::kLoaded) r.state = RowState::kModified;
            if (r.state == RowState::kModified && r.data == r.original) {
                r.state = RowState::kLoaded;
                log_.erase(std::remove(log_.begin(), log_.end(), current_), log_.end());
            } else {
                Log(current_);
            }
        }
    } else {
        Row r;
        r.data = edit_;
        r.original.assign(record_length_, ' ');
        r.state = RowState::kInserted;
        rows_.push_back(std::move(r));
        current_ = rows_.size() - 1;
        eof_ = bof_ = false;
        Log(current_);
    }
    editing_ = EditMode::kNone;
    return Status::OK();
}

void MemCopy::Cancel() { editing_ = EditMode::kNone; }

Status MemCopy::Delete() {
    if (read_only_) return Status::NotSupported("Esta cópia de registros é somente leitura");
    Cancel();
    if (eof_ || current_ >= rows_.size()) return Status::InvalidArgument("Não há registro corrente na cópia");
    Row& r = rows_[current_];
    if (r.state == RowState::kInserted) {
        r.gone = true;
        log_.erase(std::remove(log_.begin(), log_.end(), current_), log_.end());
    } else {
        r.state = RowState::kDeleted;
        Log(current_);
    }
    Seek(current_ + 1, true);
    return Status::OK();
}

void MemCopy::DiscardUpdates() {
    Cancel();
    for (size_t i : log_) {
        Row& r = rows_[i];
        if (r.state == RowState::kInserted) r.gone = true;
        else {
            r.data = r.original;
            r.state = RowState::kLoaded;
        }
    }
    log_.clear();
    First();
}

std::string MemCopy::KeyText(const Row& r) const {
    std::string out;
    for (int k : key_fields_) {
        const DbfField& f = fields_[size_t(k)];
        std::string v = FieldAsTableText(f, r.original.data());
        if (!out.empty()) out += ", ";
        out += f.name + "=" + (f.type == 'C' ? "'" + v + "'" : v);
    }
    return out;
}

Status MemCopy::ApplyUpdates(ApplyReport* report) {
    ApplyReport local;
    ApplyReport& rep = report ? *report : local;
    rep = ApplyReport();
    Cancel();
    if (log_.empty()) return Status::OK();
    if (read_only_) return Status::NotSupported("Esta cópia de registros é somente leitura");

    TableOptions options;
    options.index_files = IndexFilesFor(table_);
    std::unique_ptr<Table> t;
    Status open = Table::Open(folder_, table_, options, &t);
    std::vector<size_t> failed;
    auto fail = [&](const Row& r, ApplyFailure::Kind kind, Status s) {
        rep.failures.push_back({kind, KeyText(r), std::move(s)});
    };

    // Finds the record of `r` by the old key values: the record it was
    // loaded from when it still has them, else the first visible record
    // that has them.
    auto locate = [&](const Row& r, bool* found) -> Status {
        *found = false;
        auto same_key = [&]() -> Status {
            for (int k : key_fields_) {
                const DbfField& f = fields_[size_t(k)];
                std::string have;
                ZV_RETURN_IF_ERROR(t->GetRaw(f.name, &have));
                std::string want = FieldAsTableText(f, r.original.data());
                if (IsNumeric(f.type)) {
                    double a = 0, b = 0;
                    ParseLooseNumber(Trimmed(have), &a);
                    ParseLooseNumber(Trimmed(want), &b);
                    if (a != b) return Status::OK();
                } else if (f.type == 'C') {
                    if (CompareTextPadded(have, want) != 0) return Status::OK();
                } else if (Trimmed(have) != Trimmed(want)) {
                    return Status::OK();
                }
            }
            *found = true;
            return Status::OK();
        };
        if (r.recno && t->Go(r.recno).ok()) {
            ZV_RETURN_IF_ERROR(same_key());
            if (*found) return Status::OK();
        }
        ZV_RETURN_IF_ERROR(t->First());
        while (!t->Eof()) {
            ZV_RETURN_IF_ERROR(same_key());
            if (*found) return Status::OK();
            ZV_RETURN_IF_ERROR(t->Next());
        }
        return Status::OK();
    };

    auto write_fields = [&](const Row& r, bool only_changed) -> Status {
        for (const DbfField& f : fields_) {
            std::string_view now(r.data.data() + f.offset, f.length);
            std::string_view was(r.original.data() + f.offset, f.length);
            if (only_changed && now == was) continue;
            if (f.type == 'M' || f.type == 'G' || f.type == 'W') continue;
            ZV_RETURN_IF_ERROR(t->SetText(f.name, FieldAsTableText(f, r.data.data())));
        }
        return Status::OK();
    };

    for (size_t i : log_) {
        Row& r = rows_[i];
        ApplyFailure::Kind kind = r.state == RowState::kInserted  ? ApplyFailure::Kind::kInsert
                                  : r.state == RowState::kDeleted ? ApplyFailure::Kind::kDelete
                                                                  : ApplyFailure::Kind::kModify;
        if (!open.ok()) {
            fail(r, kind, open);
            failed.push_back(i);
            continue;
        }
        Status s;
        if (kind == ApplyFailure::Kind::kInsert) {
            s = t->Append();
            if (s.ok()) s = write_fields(r, false);
            if (s.ok()) s = t->Post();
            if (s.ok()) r.recno = t->RecNo();
        } else {
            bool found = false;
            s = locate(r, &found);
            if (s.ok() && !found)
                s = Status::NotFound("Registro não encontrado em " + table_ + " pela chave " + KeyText(r) +
                                     " (alterado ou excluído por outro programa)");
            if (s.ok() && kind == ApplyFailure::Kind::kDelete) {
                s = t->Delete();
            } else if (s.ok()) {
                r.recno = t->RecNo();
                s = t->Edit();
                if (s.ok()) s = write_fields(r, true);
                if (s.ok()) s = t->Post();
            }
        }
        if (!s.ok()) {
            if (t) t->Cancel();
            fail(r, kind, s);
            failed.push_back(i);
            continue;
        }
        ++rep.applied;
        if (kind == ApplyFailure::Kind::kDelete) r.gone = true;
        r.original = r.data;
        r.state = RowState::kLoaded;
    }
    log_ = failed;
    if (rep.failures.empty()) return Status::OK();
    return rep.failures.front().status;
}

}  // namespace zv::sql
