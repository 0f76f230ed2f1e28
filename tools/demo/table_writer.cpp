#include "tools/demo/table_writer.h"

#include <cstring>

#include "data/platform/path.h"

namespace zv {

namespace {

constexpr int64_t kPow10[] = {1,           10,           100,          1000,      10000,
                              100000,      1000000,      10000000,     100000000, 1000000000,
                              10000000000, 100000000000, 1000000000000};

}  // namespace

Status TableWriter::Create(const std::string& folder, const TableSchema& schema, Date stamp,
                           std::unique_ptr<TableWriter>* out) {
    std::unique_ptr<TableWriter> w(new TableWriter());
    w->schema_ = &schema;
    w->stamp_ = stamp;
    w->path_ = JoinPath(folder, schema.name + ".dbf");
    ZV_RETURN_IF_ERROR(DbfFile::Create(w->path_, 0x03, schema.fields, false, &w->dbf_));
    uint32_t offset = 1;
    for (const DbfFieldSpec& f : schema.fields) {
        w->offsets_.push_back(offset);
        offset += f.length;
    }
    w->record_length_ = offset;
    if (w->dbf_->record_length() != offset)
        return Status::Corruption("Tabela " + w->path_ + ": tamanho de registro inesperado");
    ZV_RETURN_IF_ERROR(w->dbf_->LockHeader(0));
    w->locked_ = true;
    w->batch_.resize(static_cast<size_t>(kBatchRecords) * offset);
    *out = std::move(w);
    return Status::OK();
}

TableWriter::~TableWriter() {
    if (locked_ && dbf_) dbf_->UnlockHeader();
}

Status TableWriter::Add() {
    if (!error_.ok()) return error_;
    if (!dbf_) return Status::InvalidArgument("Tabela " + path_ + " já foi encerrada");
    if (pending_ == kBatchRecords) ZV_RETURN_IF_ERROR(Flush());
    current_ = batch_.data() + static_cast<size_t>(pending_) * record_length_;
    std::memset(current_, ' ', record_length_);
    ++pending_;
    return Status::OK();
}

void TableWriter::Text(int field, std::string_view cp1252) {
    size_t width = schema_->fields[field].length;
    std::memcpy(FieldPtr(field), cp1252.data(), cp1252.size() < width ? cp1252.size() : width);
}

void TableWriter::Number(int field, int64_t value, int decimals) {
    const DbfFieldSpec& f = schema_->fields[field];
    int target = f.decimals;
    if (decimals < target) {
        value *= kPow10[target - decimals];
    } else if (decimals > target) {
        // Halves away from zero, as the suite rounds.
        int64_t div = kPow10[decimals - target];
        int64_t half = div / 2;
        value = value >= 0 ? (value + half) / div : -((-value + half) / div);
    }
    bool negative = value < 0;
    uint64_t mag = negative ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
    // Digits from the right into a scratch buffer: decimals, point, integer
    // part (at least one digit), sign.
    char tmp[32];
    int n = 0;
    for (int i = 0; i < target; ++i) {
        tmp[n++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    }
    if (target > 0) tmp[n++] = '.';
    do {
        tmp[n++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (negative) tmp[n++] = '-';
    if (static_cast<uint32_t>(n) > f.length) {
        Fail(field, "valor não cabe no campo");
        return;
    }
    char* dst = FieldPtr(field) + f.length - n;
    for (int i = 0; i < n; ++i) dst[i] = tmp[n - 1 - i];
}

void TableWriter::Day(int field, Date date) {
    if (date.empty()) return;  // the slot is already blank
    date.WriteDtos(FieldPtr(field));
}

void TableWriter::MarkDeleted() { current_[0] = kDbfDeletedFlag; }

void TableWriter::Raw(const char* record) { std::memcpy(current_, record, record_length_); }

bool TableWriter::SwapWithPrevious() {
    if (pending_ < 2) return false;
    char* prev = current_ - record_length_;
    for (uint32_t i = 0; i < record_length_; ++i) std::swap(prev[i], current_[i]);
    return true;
}

void TableWriter::Fail(int field, const std::string& what) {
    if (!error_.ok()) return;
    error_ = Status::InvalidArgument("Tabela " + path_ + ", campo " + schema_->fields[field].name +
                                     ": " + what);
}

Status TableWriter::Flush() {
    if (pending_ == 0) return Status::OK();
    uint32_t first = 0;
    ZV_RETURN_IF_ERROR(dbf_->AppendRecordsLocked(batch_.data(), pending_, &first));
    written_ += pending_;
    pending_ = 0;
    current_ = nullptr;
    return Status::OK();
}

Status TableWriter::Finish() {
    if (!error_.ok()) return error_;
    if (!dbf_) return Status::OK();
    ZV_RETURN_IF_ERROR(Flush());
    int y, m, d;
    stamp_.ToYmd(&y, &m, &d);
    char date[3] = {static_cast<char>(y - 1900), static_cast<char>(m), static_cast<char>(d)};
    ZV_RETURN_IF_ERROR(dbf_->file()->WriteAt(1, date, sizeof date));
    dbf_->UnlockHeader();
    locked_ = false;
    dbf_.reset();
    batch_ = std::vector<char>();
    return Status::OK();
}

}  // namespace zv
