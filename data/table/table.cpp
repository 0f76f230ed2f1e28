#include "data/table/table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "data/cdx/cdx_cursor.h"
#include "data/dbf/field_codec.h"
#include "data/dbf/field_text.h"
#include "data/platform/path.h"
#include "data/table/index_key.h"
#include "data/util/cp1252.h"

namespace zv {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool IsNumericType(char t) { return t == 'N' || t == 'F' || t == 'I' || t == 'B' || t == 'Y'; }

// Finds `name` in `folder` without regard to case; adds `ext` when the name
// has no extension.
std::string FileInFolder(const std::string& folder, std::string name, const char* ext) {
    size_t dot = name.find_last_of('.');
    size_t sep = name.find_last_of("\\/");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) name += ext;
    return JoinPath(folder, name);
}

bool HostFileExists(const std::string& path) {
    std::filesystem::path host;
    if (!HostPath(path, &host).ok()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(host, ec);
}

}  // namespace

Table::~Table() { Cancel(); }

Status Table::Open(const std::string& folder, const std::string& file_name,
                   const TableOptions& options, std::unique_ptr<Table>* out) {
    std::unique_ptr<Table> t(new Table());
    std::string path = FileInFolder(folder, file_name, ".dbf");
    ZV_RETURN_IF_ERROR(DbfFile::Open(path, &t->dbf_));
    const auto& fields = t->dbf_->fields();
    for (size_t i = 0; i < fields.size(); ++i)
        t->field_index_.emplace(fields[i].name, static_cast<int>(i));
    for (const std::string& name : options.fields) {
        if (t->FieldIndex(name) < 0)
            return Status::NotFound("Tabela " + path + ": o campo " + UpperAscii(name) +
                                    " não existe no arquivo");
    }
    t->lock_wait_ms_ = options.lock_wait_ms;
    ZV_RETURN_IF_ERROR(t->OpenIndexes(folder, options));
    uint32_t reclen = t->dbf_->record_length();
    t->block_capacity_ = static_cast<uint32_t>(std::max<size_t>(16, kBlockBytes / reclen));
    t->block_.resize(static_cast<size_t>(t->block_capacity_) * reclen);
    t->edit_.resize(reclen);
    t->orig_.resize(reclen);
    ZV_RETURN_IF_ERROR(t->First());
    *out = std::move(t);
    return Status::OK();
}

Status Table::OpenIndexes(const std::string& folder, const TableOptions& options) {
    index_paths_.clear();
    for (const std::string& name : options.index_files) {
        std::string p = FileInFolder(folder, name, ".cdx");
        if (!HostFileExists(p)) return Status::NotFound("Índice não encontrado: " + p);
        index_paths_.push_back(p);
    }
    if (dbf_->has_structural_cdx()) {
        std::string base = dbf_->path();
        size_t dot = base.find_last_of('.');
        size_t sep = base.find_last_of("\\/");
        if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.resize(dot);
        std::string p = base + ".cdx";
        if (HostFileExists(p)) index_paths_.push_back(p);
    }
    if (!index_paths_.empty())
        ZV_RETURN_IF_ERROR(TableIndexes::Open(index_paths_, *dbf_, &indexes_));
    return Status::OK();
}

int Table::FieldIndex(std::string_view name) const {
    auto it = field_index_.find(UpperAscii(name));
    return it == field_index_.end() ? -1 : it->second;
}

Status Table::FieldFor(std::string_view name, const DbfField** f) const {
    int i = FieldIndex(name);
    if (i < 0)
        return Status::NotFound("Tabela " + dbf_->path() + ": o campo " + UpperAscii(name) +
                                " não existe");
    *f = &dbf_->fields()[static_cast<size_t>(i)];
    return Status::OK();
}

// --- Navigation -------------------------------------------------------------

Status Table::LoadRecord(uint32_t recno, bool forward, const char** rec) {
    if (recno < block_first_ || recno >= block_first_ + block_count_) {
        uint32_t first = recno;
        if (!forward) first = recno > block_capacity_ ? recno - block_capacity_ + 1 : 1;
        ZV_RETURN_IF_ERROR(dbf_->ReadRecords(first, block_capacity_, block_.data(), &block_count_));
        block_first_ = first;
        if (recno >= block_first_ + block_count_) {
            block_count_ = 0;
            return Status::Corruption("Tabela " + dbf_->path() + ": registro " +
                                      std::to_string(recno) + " não pôde ser lido");
        }
    }
    *rec = block_.data() + static_cast<size_t>(recno - block_first_) * dbf_->record_length();
    return Status::OK();
}

Status Table::LoadOne(uint32_t recno) {
    ZV_RETURN_IF_ERROR(dbf_->ReadRecords(recno, 1, block_.data(), &block_count_));
    block_first_ = recno;
    if (block_count_ == 0)
        return Status::Corruption("Tabela " + dbf_->path() + ": registro " +
                                  std::to_string(recno) + " não pôde ser lido");
    return Status::OK();
}

namespace {

// Whether the N or F field bytes [p, p + len) hold `want`, as the filter's
// FIELD=number does (text that is no number counts as 0). Integers written
// as they usually are (blanks, up to 15 digits, blanks) are read here at
// once; anything else goes through the full number reader.
// `whole` says `want` is a whole number from 0 to 10^15 - 1, given also as
// `want_int`: the digits then compare as integers.
bool NumberFieldEquals(const char* p, size_t len, double want, bool whole, uint64_t want_int) {
    size_t i = 0;
    while (i < len && p[i] == ' ') ++i;
    uint64_t v = 0;
    size_t k = i;
    while (k < len && k - i < 15 && static_cast<unsigned char>(p[k] - '0') < 10)
        v = v * 10 + static_cast<uint64_t>(p[k++] - '0');
    if (k > i) {
        size_t e = k;
        while (e < len && (p[e] == ' ' || p[e] == '\0')) ++e;
        if (e == len) return whole ? v == want_int : static_cast<double>(v) == want;
    }
    double d = 0;
    if (!ParseDbfNumber(std::string_view(p, len), &d)) d = 0;
    return d == want;
}

}  // namespace

bool Table::Visible(const char* rec, uint32_t recno) const {
    if (rec[0] == kDbfDeletedFlag) return false;
    if (filtered_ && filter_) {
        // The filter's leading FIELD=number decides most records alone.
        if (filter_number_field_ >= 0 &&
            !NumberFieldEquals(rec + filter_number_offset_, filter_number_length_, filter_number_,
                               filter_number_whole_, filter_number_int_))
            return false;
        return filter_->Matches(RecordView{rec, recno});
    }
    return true;
}

// Moves from `from` (inclusive) in the given direction to the first visible
// record; past either end sets Eof/Bof and clears the position.
Status Table::Seek(uint32_t from, bool forward) {
    if (filtered_ && filter_ && filter_tag_ >= 0) return SeekIndexed(from, forward);
    const uint32_t reclen = dbf_->record_length();
    uint32_t r = from;
    for (;;) {
        if (forward && r > dbf_->record_count()) {
            // Others may have appended: look at the header once more.
            uint32_t before = dbf_->record_count();
            ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
            if (dbf_->record_count() <= before || r > dbf_->record_count()) {
                recno_ = 0;
                eof_ = true;
                return Status::OK();
            }
        }
        if (!forward && r == 0) {
            recno_ = 0;
            bof_ = true;
            return Status::OK();
        }
        const char* rec;
        ZV_RETURN_IF_ERROR(LoadRecord(r, forward, &rec));
        // Walk the loaded block without re-checking its bounds per record.
        if (forward) {
            const uint32_t last = block_first_ + block_count_ - 1;
            for (; r <= last; ++r, rec += reclen) {
                if (Visible(rec, r)) {
                    recno_ = r;
                    eof_ = bof_ = false;
                    return Status::OK();
                }
            }
        } else {
            for (; r >= block_first_ && r > 0; --r) {
                rec = block_.data() + static_cast<size_t>(r - block_first_) * reclen;
                if (Visible(rec, r)) {
                    recno_ = r;
                    eof_ = bof_ = false;
                    return Status::OK();
                }
            }
        }
    }
}

// --- Index use ----------------------------------------------------------
//
// A filter FIELD=number, alone or as the first operand of a chain of .AND.
// (no .OR. anywhere), on a numeric field (N or F) can only be true where the
// field holds the number: that is checked first, on the raw bytes. When an
// open tag keys the field exactly (key expression FIELD, no FOR clause, not
// unique, ascending), only records whose key in that tag is the number's
// can pass: navigation then asks the tag for those record numbers at every
// move (so changes made since the last move, by this program or another,
// are seen as a scan would see them) and evaluates the whole filter on
// each, in physical order; Locate on such a field does the same. Every
// writer keeps the tags current, so the records visited are the ones a
// scan of the whole file would accept.

int Table::TagKeyingField(const DbfField& field) const {
    if (!indexes_ || (field.type != 'N' && field.type != 'F')) return -1;
    const auto& tags = indexes_->tags();
    for (size_t i = 0; i < tags.size(); ++i) {
        const CdxTagInfo& info = tags[i].info;
        if (info.has_for || info.unique || info.descending || info.key_length != 8) continue;
        if (UpperAscii(std::string(Trimmed(info.key_expr))) == field.name) return static_cast<int>(i);
    }
    return -1;
}

void Table::PlanFilter(const std::string& cp) {
    filter_number_field_ = -1;
    filter_tag_ = -1;
    filter_key_.clear();
    if (!filter_) return;
    const std::string up = UpperAscii(cp);
    if (up.find(".OR.") != std::string::npos) return;
    size_t i = 0;
    const size_t n = up.size();
    auto spaces = [&] {
        while (i < n && (up[i] == ' ' || up[i] == '\t')) ++i;
    };
    spaces();
    const size_t name_at = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(up[i])) || up[i] == '_')) ++i;
    const std::string name = up.substr(name_at, i - name_at);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return;
    spaces();
    if (i >= n || up[i] != '=') return;
    ++i;
    if (i < n && up[i] == '=') ++i;
    spaces();
    const size_t number_at = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(up[i]))) ++i;
    if (i < n && up[i] == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(up[i + 1]))) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(up[i]))) ++i;
    }
    double number = 0;
    if (i == number_at || !ParseDbfNumber(std::string_view(up).substr(number_at, i - number_at), &number))
        return;
    spaces();
    if (i < n && up.compare(i, 5, ".AND.") != 0) return;
    const int field = FieldIndex(name);
    if (field < 0) return;
    const char type = dbf_->fields()[static_cast<size_t>(field)].type;
    if (type != 'N' && type != 'F') return;
    filter_number_field_ = field;
    filter_number_ = number;
    filter_number_offset_ = dbf_->fields()[static_cast<size_t>(field)].offset;
    filter_number_length_ = dbf_->fields()[static_cast<size_t>(field)].length;
    filter_number_whole_ = number >= 0 && number < 1e15 && number == std::floor(number);
    filter_number_int_ = filter_number_whole_ ? static_cast<uint64_t>(number) : 0;
    const int tag = TagKeyingField(dbf_->fields()[static_cast<size_t>(field)]);
    if (tag < 0) return;
    filter_tag_ = tag;
    filter_key_ = EncodeNumberKey(number);
}

Status Table::IndexCandidates(int tag, const std::string& key, std::vector<uint32_t>* out) {
    out->clear();
    CdxCursor cursor(indexes_->tags()[static_cast<size_t>(tag)].tag.get());
    bool found = false;
    ZV_RETURN_IF_ERROR(cursor.Seek(key, &found));
    while (found && cursor.Valid() && cursor.key() == key) {
        out->push_back(cursor.recno());
        ZV_RETURN_IF_ERROR(cursor.Next());
    }
    std::sort(out->begin(), out->end());
    return Status::OK();
}

Status Table::SeekIndexed(uint32_t from, bool forward) {
    ZV_RETURN_IF_ERROR(IndexCandidates(filter_tag_, filter_key_, &candidates_));
    const std::vector<uint32_t>& c = candidates_;
    auto visit = [&](uint32_t r, bool* shown) -> Status {
        *shown = false;
        if (r == 0) return Status::OK();
        if (r > dbf_->record_count()) {
            // Appended by another program after our count was read.
            ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
            if (r > dbf_->record_count()) return Status::OK();
        }
        const char* rec;
        ZV_RETURN_IF_ERROR(LoadRecord(r, forward, &rec));
        if (Visible(rec, r)) {
            recno_ = r;
            eof_ = bof_ = false;
            *shown = true;
        }
        return Status::OK();
    };
    bool shown = false;
    if (forward) {
        for (auto it = std::lower_bound(c.begin(), c.end(), from); it != c.end(); ++it) {
            ZV_RETURN_IF_ERROR(visit(*it, &shown));
            if (shown) return Status::OK();
        }
        recno_ = 0;
        eof_ = true;
    } else {
        for (auto it = std::upper_bound(c.begin(), c.end(), from); it != c.begin();) {
            ZV_RETURN_IF_ERROR(visit(*--it, &shown));
            if (shown) return Status::OK();
        }
        recno_ = 0;
        bof_ = true;
    }
    return Status::OK();
}

Status Table::First() {
    Cancel();
    InvalidateBlock();
    ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
    ZV_RETURN_IF_ERROR(Seek(1, true));
    bof_ = true;
    if (recno_ == 0) eof_ = true;
    return Status::OK();
}

Status Table::Last() {
    Cancel();
    InvalidateBlock();
    ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
    ZV_RETURN_IF_ERROR(Seek(dbf_->record_count(), false));
    eof_ = true;
    if (recno_ == 0) bof_ = true;
    return Status::OK();
}

Status Table::Next() {
    Cancel();
    if (recno_ == 0) {
        eof_ = true;
        return Status::OK();
    }
    bof_ = false;
    return Seek(recno_ + 1, true);
}

Status Table::Prior() {
    Cancel();
    if (recno_ == 0) {
        bof_ = true;
        return Status::OK();
    }
    eof_ = false;
    return Seek(recno_ - 1, false);
}

Status Table::Go(uint32_t recno) {
    Cancel();
    ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
    if (recno == 0 || recno > dbf_->record_count())
        return Status::NotFound("Tabela " + dbf_->path() + ": registro " + std::to_string(recno) +
                                " não existe");
    // Only the record asked for: a jump (an index seek, a bookmark) is
    // mostly followed by another jump, and Next() or Prior() from here read
    // a whole block in their direction.
    InvalidateBlock();
    ZV_RETURN_IF_ERROR(LoadOne(recno));
    const char* rec = block_.data();
    if (!Visible(rec, recno))
        return Status::NotFound("Tabela " + dbf_->path() + ": registro " + std::to_string(recno) +
                                " excluído ou fora do filtro");
    recno_ = recno;
    eof_ = bof_ = false;
    return Status::OK();
}

const char* Table::Current() const {
    if (state_ != State::kBrowse) return edit_.data();
    if (recno_ == 0 || recno_ < block_first_ || recno_ >= block_first_ + block_count_)
        return nullptr;
    return block_.data() + static_cast<size_t>(recno_ - block_first_) * dbf_->record_length();
}

bool Table::IsDeleted() const {
    const char* rec = Current();
    return rec != nullptr && rec[0] == kDbfDeletedFlag;
}

Status Table::Locate(std::string_view field, const Value& value, bool* found) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(field, &f));
    std::string want_text;
    double want_number = 0;
    Date want_date;
    switch (value.kind()) {
        case Value::Kind::kText: {
            std::string bad;
            if (!Utf8ToCp1252(value.text(), &want_text, &bad)) {
                *found = false;
                return Status::OK();
            }
            if (IsNumericType(f->type) && !ParseLooseNumber(value.text(), &want_number)) {
                *found = false;
                return Status::OK();
            }
            if (f->type == 'D' && !Date::FromBr(value.text(), &want_date) &&
                !Date::FromDtos(value.text(), &want_date)) {
                *found = false;
                return Status::OK();
            }
            break;
        }
        case Value::Kind::kNumber:
            want_number = value.number();
            want_text = FormatFixed(value.number(), f->decimals);
            break;
        case Value::Kind::kDate:
            want_date = value.date();
            break;
        default:
            break;
    }
    uint32_t saved = recno_;
    bool saved_eof = eof_, saved_bof = bof_;
    const int tag = value.kind() == Value::Kind::kNumber || value.kind() == Value::Kind::kText
                        ? TagKeyingField(*f)
                        : -1;
    if (tag >= 0) {
        // The tag names every record holding the number (see Index use).
        Cancel();
        InvalidateBlock();
        ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
        std::vector<uint32_t> candidates;
        ZV_RETURN_IF_ERROR(IndexCandidates(tag, EncodeNumberKey(want_number), &candidates));
        for (uint32_t r : candidates) {
            if (r == 0 || r > dbf_->record_count()) continue;
            const char* rec;
            ZV_RETURN_IF_ERROR(LoadRecord(r, true, &rec));
            double v = 0;
            if (Visible(rec, r) && ParseDbfNumber(std::string_view(rec + f->offset, f->length), &v) &&
                v == want_number) {
                recno_ = r;
                eof_ = bof_ = false;
                *found = true;
                return Status::OK();
            }
        }
        *found = false;
        recno_ = saved;
        eof_ = saved_eof;
        bof_ = saved_bof;
        if (recno_ != 0) {
            const char* rec;
            ZV_RETURN_IF_ERROR(LoadRecord(recno_, true, &rec));
        }
        return Status::OK();
    }
    ZV_RETURN_IF_ERROR(First());
    while (!eof_) {
        const char* rec = Current();
        const char* p = rec + f->offset;
        bool match = false;
        if (IsNumericType(f->type)) {
            double v = 0;
            if (f->type == 'N' || f->type == 'F')
                match = ParseDbfNumber(std::string_view(p, f->length), &v) && v == want_number;
            else if (f->type == 'I')
                match = DecodeInt32(p) == want_number;
            else if (f->type == 'B')
                match = DecodeDouble(p) == want_number;
            else
                match = DecodeCurrency(p) == want_number;
        } else if (f->type == 'D') {
            Date d;
            match = Date::FromDtos(std::string_view(p, 8), &d) && d == want_date;
        } else {
            match = CompareTextPadded(RightTrimmed(std::string_view(p, f->length)),
                                      RightTrimmed(want_text)) == 0;
        }
        if (match) {
            *found = true;
            return Status::OK();
        }
        ZV_RETURN_IF_ERROR(Next());
    }
    *found = false;
    recno_ = saved;
    eof_ = saved_eof;
    bof_ = saved_bof;
    if (recno_ != 0) {
        const char* rec;
        ZV_RETURN_IF_ERROR(LoadRecord(recno_, true, &rec));
    }
    return Status::OK();
}

// --- Filter -----------------------------------------------------------------

Status Table::SetFilter(const std::string& expression) {
    std::string cp, bad;
    if (!Utf8ToCp1252(expression, &cp, &bad))
        return Status::InvalidArgument("Filtro \"" + expression + "\" contém o caractere \"" + bad +
                                       "\", que não pode ser gravado nas tabelas");
    std::unique_ptr<Expression> e;
    if (!RightTrimmed(cp).empty()) {
        Status s = Expression::Compile(cp, dbf_->fields(), &e);
        if (!s.ok()) return s.WithContext("Tabela " + dbf_->path());
        if (e->type() != ExprType::kLogical)
            return Status::InvalidArgument("Tabela " + dbf_->path() + ": o filtro \"" + expression +
                                           "\" não é uma condição");
    }
    filter_text_ = expression;
    filter_ = std::move(e);
    PlanFilter(cp);
    if (filtered_) return First();
    return Status::OK();
}

Status Table::SetFiltered(bool on) {
    filtered_ = on;
    return First();
}

// --- Changes ----------------------------------------------------------------

// Whether there is a current record and the file may be written; `verb`
// names the change in the message ("alterar", "excluir").
Status Table::CanChangeCurrent(const char* verb) const {
    if (recno_ == 0)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro para " + verb);
    if (!dbf_->writable())
        return Status::IOError("Tabela " + dbf_->path() + " está aberta somente para leitura");
    return IndexesComplete();
}

// An index file whose tags differ from its definition would not get the
// keys of a change (a tag it lost is not there to update): nothing is
// written until it is rebuilt.
Status Table::IndexesComplete() const {
    if (indexes_ == nullptr || indexes_->definition_damage().ok()) return Status::OK();
    return indexes_->definition_damage().WithContext("A tabela " + dbf_->path() +
                                                     " não pode ser alterada");
}

Status Table::Edit() {
    if (state_ != State::kBrowse)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": registro já em edição");
    ZV_RETURN_IF_ERROR(CanChangeCurrent("alterar"));
    ZV_RETURN_IF_ERROR(dbf_->LockRecord(recno_, lock_wait_ms_));
    // Another program may have changed the record since it was read: edit
    // what is on the disk now.
    Status s = dbf_->ReadRecord(recno_, edit_.data());
    if (s.ok() && edit_[0] == kDbfDeletedFlag)
        s = Status::NotFound("Tabela " + dbf_->path() + ": o registro " + std::to_string(recno_) +
                             " foi excluído por outro usuário");
    if (!s.ok()) {
        dbf_->UnlockRecord(recno_);
        return s;
    }
    orig_ = edit_;
    state_ = State::kEdit;
    return Status::OK();
}

Status Table::Append() {
    if (state_ != State::kBrowse)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": registro já em edição");
    if (!dbf_->writable())
        return Status::IOError("Tabela " + dbf_->path() + " está aberta somente para leitura");
    ZV_RETURN_IF_ERROR(IndexesComplete());
    dbf_->BlankRecord(edit_.data());
    state_ = State::kInsert;
    return Status::OK();
}

Status Table::Post() {
    if (state_ == State::kBrowse) return Status::OK();
    ZV_RETURN_IF_ERROR(IndexesComplete());
    if (state_ == State::kEdit) {
        if (indexes_) ZV_RETURN_IF_ERROR(indexes_->Lock(lock_wait_ms_));
        Status s = dbf_->WriteRecord(recno_, edit_.data());
        if (!s.ok()) {
            if (indexes_) indexes_->Unlock();
            return s;
        }
        if (indexes_) s = indexes_->Update(recno_, orig_.data(), edit_.data());
        if (indexes_) indexes_->Unlock();
        dbf_->UnlockRecord(recno_);
        if (!s.ok()) {
            state_ = State::kBrowse;
            InvalidateBlock();
            return IndexFailure(s);
        }
    } else {
        ZV_RETURN_IF_ERROR(dbf_->LockHeader(lock_wait_ms_));
        Status s = dbf_->RefreshRecordCount();
        uint32_t recno = dbf_->record_count() + 1;
        if (s.ok()) s = dbf_->LockRecord(recno, lock_wait_ms_);
        if (!s.ok()) {
            dbf_->UnlockHeader();
            return s;
        }
        if (indexes_) s = indexes_->Lock(lock_wait_ms_);
        uint32_t written = 0;
        if (s.ok()) {
            s = dbf_->AppendRecordsLocked(edit_.data(), 1, &written);
            if (s.ok() && indexes_) s = indexes_->Update(written, nullptr, edit_.data());
            if (indexes_) indexes_->Unlock();
        }
        dbf_->UnlockRecord(recno);
        dbf_->UnlockHeader();
        if (written != 0) {
            recno_ = written;
            state_ = State::kBrowse;
            eof_ = bof_ = false;
            if (!s.ok()) {
                InvalidateBlock();
                return IndexFailure(s);
            }
        }
        ZV_RETURN_IF_ERROR(s);
    }
    state_ = State::kBrowse;
    eof_ = bof_ = false;
    // Keep the read block in step with what was written: the record as it
    // went to the file.
    std::memcpy(block_.data(), edit_.data(), edit_.size());
    block_first_ = recno_;
    block_count_ = 1;
    return Status::OK();
}

// The record is on the disk but an index could not follow: say so, so the
// index is rebuilt rather than the change made twice.
Status Table::IndexFailure(const Status& s) const {
    return Status(s).WithContext("Tabela " + dbf_->path() +
                                 ": o registro foi gravado, mas os índices não puderam ser "
                                 "atualizados (reconstrua-os com \"zaverovod-dbf reindexar\")");
}

void Table::Cancel() {
    if (state_ == State::kEdit) dbf_->UnlockRecord(recno_);
    state_ = State::kBrowse;
}

Status Table::Delete() {
    Cancel();
    ZV_RETURN_IF_ERROR(CanChangeCurrent("excluir"));
    ZV_RETURN_IF_ERROR(dbf_->LockRecord(recno_, lock_wait_ms_));
    Status s = dbf_->ReadRecord(recno_, edit_.data());
    if (s.ok() && edit_[0] != kDbfDeletedFlag) {
        edit_[0] = kDbfDeletedFlag;
        s = dbf_->WriteRecord(recno_, edit_.data());
    }
    dbf_->UnlockRecord(recno_);
    ZV_RETURN_IF_ERROR(s);
    InvalidateBlock();
    return Seek(recno_ + 1, true);
}

Status Table::PhysicalRecordCount(uint32_t* count) {
    ZV_RETURN_IF_ERROR(dbf_->RefreshRecordCount());
    *count = dbf_->record_count();
    return Status::OK();
}

// --- Field reads ------------------------------------------------------------

Status Table::GetRaw(std::string_view name, std::string* out) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(name, &f));
    const char* rec = Current();
    if (rec == nullptr)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro atual");
    return FieldPlainText(dbf_.get(), *f, rec, out);
}

Status Table::GetText(std::string_view name, std::string* out) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(name, &f));
    if (f->type == 'D') {
        Date d;
        ZV_RETURN_IF_ERROR(GetDate(name, &d));
        *out = d.ToBr();
        return Status::OK();
    }
    if (f->type == 'L') {
        const char* rec = Current();
        if (rec == nullptr)
            return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro atual");
        int v = DecodeLogical(rec[f->offset]);
        *out = v < 0 ? "" : (v ? "T" : "F");
        return Status::OK();
    }
    return GetRaw(name, out);
}

Status Table::GetNumber(std::string_view name, double* out) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(name, &f));
    const char* rec = Current();
    if (rec == nullptr)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro atual");
    const char* p = rec + f->offset;
    switch (f->type) {
        case 'I': *out = DecodeInt32(p); return Status::OK();
        case 'B': *out = DecodeDouble(p); return Status::OK();
        case 'Y': *out = DecodeCurrency(p); return Status::OK();
        case 'N': case 'F': case 'C': {
            double v;
            std::string_view text(p, f->length);
            if (!ParseDbfNumber(text, &v))
                return Status::Corruption("Tabela " + dbf_->path() + ", registro " +
                                          std::to_string(recno_) + ": o campo " + f->name +
                                          " não contém um número (\"" +
                                          Cp1252ToUtf8(Trimmed(text)) + "\")");
            *out = v;
            return Status::OK();
        }
        default:
            return Status::InvalidArgument("Tabela " + dbf_->path() + ": o campo " + f->name +
                                           " não é numérico");
    }
}

Status Table::GetDate(std::string_view name, Date* out) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(name, &f));
    const char* rec = Current();
    if (rec == nullptr)
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro atual");
    const char* p = rec + f->offset;
    if (f->type == 'T') {
        int32_t jd, ms;
        DecodeDateTime(p, &jd, &ms);
        *out = Date::FromJulian(jd);
        return Status::OK();
    }
    if (f->type != 'D')
        return Status::InvalidArgument("Tabela " + dbf_->path() + ": o campo " + f->name +
                                       " não é uma data");
    if (!Date::FromDtos(std::string_view(p, 8), out))
        return Status::Corruption("Tabela " + dbf_->path() + ", registro " +
                                  std::to_string(recno_) + ": o campo " + f->name +
                                  " não contém uma data válida");
    return Status::OK();
}

Status Table::GetValue(std::string_view name, Value* out) {
    const DbfField* f;
    ZV_RETURN_IF_ERROR(FieldFor(name, &f));
    if (IsNumericType(f->type)) {
        double d;
        ZV_RETURN_IF_ERROR(GetNumber(name, &d));
        *out = Value::Number(d);
    } else if (f->type == 'D' || f->type == 'T') {
        Date d;
        ZV_RETURN_IF_ERROR(GetDate(name, &d));
        *out = Value::FromDate(d);
    } else if (f->type == 'L') {
        const char* rec = Current();
        if (rec == nullptr)
            return Status::InvalidArgument("Tabela " + dbf_->path() + ": nenhum registro atual");
        *out = Value::Logical(DecodeLogical(rec[f->offset]) == 1);
    } else {
        std::string s;
        ZV_RETURN_IF_ERROR(GetText(name, &s));
        *out = Value::Text(std::move(s));
    }
    return Status::OK();
}

// --- Field writes -----------------------------------------------------------

char* Table::Writable(std::string_view name, const DbfField** f, Status* s) {
    *s = FieldFor(name, f);
    if (!s->ok()) return nullptr;
    if (state_ == State::kBrowse) {
        *s = Status::InvalidArgument("Tabela " + dbf_->path() + ": o registro não está em edição");
        return nullptr;
    }
    return edit_.data() + (*f)->offset;
}

Status Table::SetText(std::string_view name, std::string_view utf8) {
    const DbfField* f;
    Status s;
    char* p = Writable(name, &f, &s);
    if (p == nullptr) return s;
    if (IsNumericType(f->type)) {
        double v = 0;
        if (!ParseLooseNumber(utf8, &v))
            return Status::InvalidArgument("\"" + std::string(utf8) +
                                           "\" não é um número válido para o campo " + f->name);
        return SetNumber(name, v);
    }
    if (f->type == 'D') {
        Date d;
        std::string_view t = Trimmed(utf8);
        if (!t.empty() && !Date::FromBr(t, &d) && !Date::FromDtos(t, &d))
            return Status::InvalidArgument("\"" + std::string(utf8) +
                                           "\" não é uma data válida para o campo " + f->name);
        return SetDate(name, d);
    }
    if (f->type == 'L') {
        std::string_view t = Trimmed(utf8);
        int v = t.empty() ? -1 : DecodeLogical(t[0]);
        if (!t.empty() && v < 0)
            return Status::InvalidArgument("\"" + std::string(utf8) +
                                           "\" não é um valor lógico para o campo " + f->name);
        *p = v < 0 ? ' ' : (v ? 'T' : 'F');
        return Status::OK();
    }
    if (f->type != 'C')
        return Status::NotSupported("Tabela " + dbf_->path() + ": gravação no campo " + f->name +
                                    " (tipo " + std::string(1, f->type) + ") não é suportada");
    std::string cp, bad;
    if (!Utf8ToCp1252(utf8, &cp, &bad))
        return Status::InvalidArgument("O caractere \"" + bad + "\" não pode ser gravado no campo " +
                                       f->name + " (fora da página de código Windows-1252)");
    std::string_view text = cp;
    if (text.size() > f->length) {
        std::string_view kept = RightTrimmed(text);
        if (kept.size() > f->length)
            return Status::InvalidArgument("O texto tem " + std::to_string(kept.size()) +
                                           " caracteres e não cabe no campo " + f->name + " (" +
                                           std::to_string(f->length) + ")");
        text = kept;
    }
    std::memcpy(p, text.data(), text.size());
    std::memset(p + text.size(), ' ', f->length - text.size());
    return Status::OK();
}

Status Table::SetNumber(std::string_view name, double value) {
    const DbfField* f;
    Status s;
    char* p = Writable(name, &f, &s);
    if (p == nullptr) return s;
    if (f->type != 'N' && f->type != 'F') {
        if (f->type == 'C') return SetText(name, FormatFixed(value, 0));
        return Status::NotSupported("Tabela " + dbf_->path() + ": o campo " + f->name +
                                    " não recebe números");
    }
    return EncodeDbfNumber(value, f->length, f->decimals, f->name, p);
}

// The bytes of field `name` in the record being edited, when the field is
// of type `type`; otherwise *s says why (`what` names the type wanted).
char* Table::WritableOfType(std::string_view name, char type, const char* what, Status* s) {
    const DbfField* f;
    char* p = Writable(name, &f, s);
    if (p != nullptr && f->type != type) {
        *s = Status::InvalidArgument("Tabela " + dbf_->path() + ": o campo " + f->name +
                                     " não é " + what);
        return nullptr;
    }
    return p;
}

Status Table::SetDate(std::string_view name, Date value) {
    Status s;
    char* p = WritableOfType(name, 'D', "uma data", &s);
    if (p == nullptr) return s;
    value.WriteDtos(p);
    return Status::OK();
}

Status Table::SetLogical(std::string_view name, bool value) {
    Status s;
    char* p = WritableOfType(name, 'L', "lógico", &s);
    if (p == nullptr) return s;
    *p = value ? 'T' : 'F';
    return Status::OK();
}

Status Table::SetValue(std::string_view name, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::kText: return SetText(name, value.text());
        case Value::Kind::kNumber: return SetNumber(name, value.number());
        case Value::Kind::kDate: return SetDate(name, value.date());
        case Value::Kind::kLogical: return SetLogical(name, value.logical());
        case Value::Kind::kNull: {
            const DbfField* f;
            Status s;
            char* p = Writable(name, &f, &s);
            if (p == nullptr) return s;
            std::memset(p, ' ', f->length);
            return Status::OK();
        }
    }
    return Status::OK();
}

}  // namespace zv
