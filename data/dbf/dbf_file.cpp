#include "data/dbf/dbf_file.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/dbf/field_codec.h"
#include "data/dbf/lock_scheme.h"
#include "data/platform/path.h"

namespace zv {

namespace {

bool KnownVersion(uint8_t v) {
    switch (v) {
        case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32:
        case 0x43: case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xE5:
        case 0xF5: case 0xFB:
            return true;
        default:
            return false;
    }
}

bool ValidFieldType(char t) {
    return (t >= 'A' && t <= 'Z') || t == '0' || t == '@' || t == '+';
}

std::string Hex2(uint8_t v) {
    const char* d = "0123456789ABCDEF";
    return std::string("0x") + d[v >> 4] + d[v & 15];
}

}  // namespace

Date Today() {
    std::time_t t = std::time(nullptr);
    std::tm tmv;
#ifdef _WIN32
    localtime_s(&tmv, &t);
#else
    localtime_r(&t, &tmv);
#endif
    return Date::FromYmd(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday);
}

Status DbfFile::Open(const std::string& path, std::unique_ptr<DbfFile>* out) {
    return OpenImpl(path, false, out);
}

Status DbfFile::OpenReadOnly(const std::string& path, std::unique_ptr<DbfFile>* out) {
    return OpenImpl(path, true, out);
}

Status DbfFile::OpenImpl(const std::string& path, bool read_only, std::unique_ptr<DbfFile>* out) {
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(path, &host));
    std::unique_ptr<DbfFile> t(new DbfFile());
    t->path_ = path;
    Status s = Status::IOError("");
    if (!read_only) s = File::Open(host, File::Mode::kReadWrite, path, &t->file_);
    if (!s.ok()) {
        if (s.IsNotFound()) return s;
        ZV_RETURN_IF_ERROR(File::Open(host, File::Mode::kReadOnly, path, &t->file_));
    }
    ZV_RETURN_IF_ERROR(t->ParseHeader());
    *out = std::move(t);
    return Status::OK();
}

Status DbfFile::ParseHeader() {
    auto bad = [&](const std::string& what) {
        return Status::Corruption("Tabela " + path_ + " danificada ou não é uma tabela DBF: " +
                                  what);
    };
    // The header is read before the size: another program appends the
    // record before raising the count, so a size taken afterwards always
    // covers the count read here.
    char head[kDbfHeaderSize];
    size_t got = 0;
    ZV_RETURN_IF_ERROR(file_->ReadAt(0, kDbfHeaderSize, head, &got));
    uint64_t size;
    ZV_RETURN_IF_ERROR(file_->Size(&size));
    if (got < kDbfHeaderSize) return bad("arquivo com " + std::to_string(size) + " bytes");
    version_ = static_cast<uint8_t>(head[0]);
    if (!KnownVersion(version_)) return bad("versão " + Hex2(version_) + " desconhecida");
    record_count_ = GetU32(head + 4);
    header_length_ = GetU16(head + 8);
    record_length_ = GetU16(head + 10);
    table_flags_ = static_cast<uint8_t>(head[28]);
    if (header_length_ < kDbfHeaderSize + kDbfDescriptorSize + 1 || header_length_ > size)
        return bad("tamanho de cabeçalho " + std::to_string(header_length_) + " inválido");
    if (record_length_ < 2) return bad("tamanho de registro " + std::to_string(record_length_));

    std::string desc(header_length_ - kDbfHeaderSize, '\0');
    ZV_RETURN_IF_ERROR(file_->ReadExact(kDbfHeaderSize, desc.size(), desc.data()));
    fields_.clear();
    uint32_t offset = 1;
    bool terminated = false;
    for (size_t at = 0; at < desc.size(); at += kDbfDescriptorSize) {
        if (desc[at] == kDbfTerminator) {
            terminated = true;
            break;
        }
        size_t fieldno = fields_.size() + 1;
        if (at + kDbfDescriptorSize > desc.size())
            return bad("descritores de campo sem terminador");
        const char* d = desc.data() + at;
        DbfField f;
        size_t n = 0;
        while (n < 11 && d[n] != '\0') ++n;
        f.name.assign(d, n);
        bool name_ok = !f.name.empty();
        for (char c : f.name) {
            unsigned char u = static_cast<unsigned char>(c);
            if (!(std::isalnum(u) || c == '_')) name_ok = false;
        }
        if (!name_ok) return bad("descritor do campo " + std::to_string(fieldno) + " inválido");
        for (char& c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        f.type = d[11];
        if (!ValidFieldType(f.type))
            return bad("campo " + f.name + " com tipo " + Hex2(static_cast<uint8_t>(f.type)) +
                       " inválido");
        f.length = static_cast<uint8_t>(d[16]);
        f.decimals = static_cast<uint8_t>(d[17]);
        if (f.type == 'C' && f.decimals != 0) {
            // Character fields wider than 255 keep the high byte of the width
            // in the decimals byte.
            f.length += static_cast<uint32_t>(f.decimals) << 8;
            f.decimals = 0;
        }
        if (f.length == 0) return bad("campo " + f.name + " com tamanho zero");
        // The binary types are read as whole integers and doubles from the
        // field's first bytes: a narrower field would be read past its end
        // (past the record, for the last field).
        const uint32_t need = f.type == 'I' ? 4 : (f.type == 'B' || f.type == 'Y' || f.type == 'T') ? 8 : 0;
        if (f.length < need)
            return bad("campo " + f.name + " do tipo " + std::string(1, f.type) + " com tamanho " +
                       std::to_string(f.length) + " (são necessários " + std::to_string(need) + ")");
        f.offset = offset;
        offset += f.length;
        fields_.push_back(std::move(f));
    }
    if (!terminated) return bad("descritores de campo sem terminador");
    if (fields_.empty()) return bad("tabela sem campos");
    if (offset > record_length_)
        return bad("os campos somam " + std::to_string(offset) +
                   " bytes, mais que o registro de " + std::to_string(record_length_));
    uint64_t room = (size - header_length_) / record_length_;
    if (record_count_ > room)
        return bad("o cabeçalho indica " + std::to_string(record_count_) +
                   " registros, mas o arquivo só contém " + std::to_string(room));
    return Status::OK();
}

int DbfFile::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (SameFileName(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
}

Status DbfFile::RefreshRecordCount() {
    char buf[4];
    ZV_RETURN_IF_ERROR(file_->ReadExact(4, 4, buf));
    uint32_t count = GetU32(buf);
    if (count != record_count_) {
        uint64_t size;
        ZV_RETURN_IF_ERROR(file_->Size(&size));
        uint64_t room = size >= header_length_ ? (size - header_length_) / record_length_ : 0;
        if (count > room)
            return Status::Corruption("Tabela " + path_ + ": o cabeçalho indica " +
                                      std::to_string(count) + " registros, mas o arquivo só contém " +
                                      std::to_string(room));
        record_count_ = count;
    }
    return Status::OK();
}

Status DbfFile::ReadRecords(uint32_t first, uint32_t n, char* buf, uint32_t* got) const {
    *got = 0;
    if (first == 0 || first > record_count_) return Status::OK();
    uint32_t avail = record_count_ - first + 1;
    if (n > avail) n = avail;
    uint64_t offset = header_length_ + static_cast<uint64_t>(first - 1) * record_length_;
    size_t bytes = static_cast<size_t>(n) * record_length_;
    size_t read;
    ZV_RETURN_IF_ERROR(file_->ReadAt(offset, bytes, buf, &read));
    *got = static_cast<uint32_t>(read / record_length_);
    return Status::OK();
}

Status DbfFile::ReadRecord(uint32_t recno, char* buf) const {
    uint32_t got;
    ZV_RETURN_IF_ERROR(ReadRecords(recno, 1, buf, &got));
    if (got != 1)
        return Status::NotFound("Tabela " + path_ + ": registro " + std::to_string(recno) +
                                " não existe");
    return Status::OK();
}

void DbfFile::HeaderCountAndDate(uint32_t count, char out[7]) {
    int y, m, d;
    Today().ToYmd(&y, &m, &d);
    out[0] = static_cast<char>(y - 1900);
    out[1] = static_cast<char>(m);
    out[2] = static_cast<char>(d);
    PutU32(out + 3, count);
}

Status DbfFile::WriteRecord(uint32_t recno, const char* buf) {
    if (!file_->writable())
        return Status::IOError("Tabela " + path_ + " está aberta somente para leitura");
    if (recno == 0 || recno > record_count_)
        return Status::NotFound("Tabela " + path_ + ": registro " + std::to_string(recno) +
                                " não existe");
    uint64_t offset = header_length_ + static_cast<uint64_t>(recno - 1) * record_length_;
    ZV_RETURN_IF_ERROR(file_->WriteAt(offset, buf, record_length_));
    // The count is re-read under no lock here, so only the date is stamped.
    Date today = Today();
    int y, m, d;
    today.ToYmd(&y, &m, &d);
    char date[3] = {static_cast<char>(y - 1900), static_cast<char>(m), static_cast<char>(d)};
    return file_->WriteAt(1, date, 3);
}

Status DbfFile::AppendRecordsLocked(const char* buf, uint32_t n, uint32_t* first_recno) {
    if (!file_->writable())
        return Status::IOError("Tabela " + path_ + " está aberta somente para leitura");
    if (n == 0) return Status::InvalidArgument("Nenhum registro a incluir em " + path_);
    ZV_RETURN_IF_ERROR(RefreshRecordCount());
    if (static_cast<uint64_t>(record_count_) + n > 0xFFFFFFFFull)
        return Status::InvalidArgument("Tabela " + path_ + " atingiu o número máximo de registros");
    if (!DataBelowLockRegion(header_length_, record_length_, static_cast<uint64_t>(record_count_) + n))
        return Status::NotSupported(
            "A tabela " + path_ + " chegou ao limite de 2.013.265.919 bytes (1,87 GB) ou de " +
            "134.217.727 registros: novos registros alcançariam a região de travas usada pelos " +
            "programas do sistema e não podem ser incluídos.");
    uint64_t offset = header_length_ + static_cast<uint64_t>(record_count_) * record_length_;
    size_t bytes = static_cast<size_t>(n) * record_length_;
    // Record bytes and the end-of-file mark go out in one write, before the
    // count that makes them visible (invariant 1).
    // The header's bytes are made ready first, so that nothing but the
    // step from one system call to the next separates the record from its
    // count: a writer killed in that gap leaves a record past the count
    // (see CheckFileEnd()). No order closes the gap: the count may not be
    // written before the record it covers, and the record is visible to
    // engines that count by the file's size as soon as it is written.
    char header[7];
    HeaderCountAndDate(record_count_ + n, header);
    std::string out;
    out.reserve(bytes + 1);
    out.append(buf, bytes);
    out.push_back(kDbfEndOfFile);
    ZV_RETURN_IF_ERROR(file_->WriteAt(offset, out.data(), out.size()));
    ZV_RETURN_IF_ERROR(file_->WriteAt(1, header, sizeof header));
    // Bytes past the new end-of-file mark are what a writer that died
    // between its record and its count left (invariant 1): no count covers
    // them and, under the header lock, nobody is writing there. Cut them,
    // so the file again holds exactly the counted records and the mark.
    // The record is appended whatever happens here (a failure must not
    // make the caller post it twice), and uncounted bytes are never read.
    uint64_t size = 0;
    const uint64_t end = offset + out.size();
    if (file_->Size(&size).ok() && size > end) (void)file_->Truncate(end);
    *first_recno = record_count_ + 1;
    record_count_ += n;
    return Status::OK();
}

namespace {

// "1 registro inteiro e parte de um registro (100 de 250 bytes) e a marca
// de fim de arquivo": what `tail` bytes past the counted records hold.
std::string DescribeTail(uint64_t tail, uint32_t record_length, bool ends_with_mark) {
    const bool mark = ends_with_mark && tail % record_length != 0;
    const uint64_t data = tail - (mark ? 1 : 0);
    const uint64_t whole = data / record_length, part = data % record_length;
    std::vector<std::string> parts;
    if (whole > 0)
        parts.push_back(std::to_string(whole) + (whole == 1 ? " registro inteiro" : " registros inteiros"));
    if (part > 0)
        parts.push_back("parte de um registro (" + std::to_string(part) + " de " +
                        std::to_string(record_length) + " bytes)");
    if (mark) parts.push_back("a marca de fim de arquivo");
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : " e ") + parts[i];
    return text;
}

}  // namespace

Status DbfFile::CheckFileEnd() {
    ZV_RETURN_IF_ERROR(RefreshRecordCount());
    uint64_t size = 0;
    ZV_RETURN_IF_ERROR(file_->Size(&size));
    const uint64_t end = header_length_ + static_cast<uint64_t>(record_count_) * record_length_;
    if (size < end)
        return Status::Corruption("Tabela " + path_ + ": o cabeçalho indica " +
                                  std::to_string(record_count_) +
                                  " registros, mas o arquivo termina antes");
    const uint64_t tail = size - end;
    char last = 0;
    if (tail > 0) ZV_RETURN_IF_ERROR(file_->ReadExact(size - 1, 1, &last));
    if (tail == 0 || (tail == 1 && last == kDbfEndOfFile)) return Status::OK();
    return Status::Corruption(
        "Tabela " + path_ + ": o cabeçalho indica " + std::to_string(record_count_) +
        " registros, mas depois deles há " + DescribeTail(tail, record_length_, last == kDbfEndOfFile) +
        " (" + std::to_string(tail) +
        " bytes, de uma inclusão interrompida antes de atualizar o cabeçalho); programas que "
        "contam os registros pelo tamanho do arquivo veem um registro sem chaves nos índices. "
        "Remova-o com \"zaverovod-dbf reindexar\"");
}

Status DbfFile::CutUncountedLocked(int wait_ms, uint64_t* cut) {
    *cut = 0;
    Status s = CheckFileEnd();
    if (s.ok() || !s.IsCorruption()) return s;
    if (!file_->writable())
        return Status::IOError("Tabela " + path_ + " está aberta somente para leitura");
    uint64_t size = 0;
    ZV_RETURN_IF_ERROR(file_->Size(&size));
    const uint64_t end = header_length_ + static_cast<uint64_t>(record_count_) * record_length_;
    if (size < end) return s;  // shorter than its count: not for this repair
    // The uncounted records' locks form one range below the count's: a
    // program that counts by size and is changing one of them holds its
    // lock, and its record is then not cut from under it.
    uint64_t records = (size - end + record_length_ - 1) / record_length_;
    const uint64_t first = static_cast<uint64_t>(record_count_) + 1;
    if (first >= kFileLockLength) records = 0;
    else if (first + records - 1 > kFileLockLength) records = kFileLockLength - first + 1;
    const uint64_t lock_at = records > 0 ? RecordLockOffset(static_cast<uint32_t>(first + records - 1)) : 0;
    if (records > 0) {
        Status l = file_->Lock(lock_at, records, wait_ms);
        if (l.IsLocked())
            return Status::Locked("Tabela " + path_ + ": o registro " + std::to_string(first) +
                                  ", além dos contados no cabeçalho, está em uso por outro "
                                  "programa. Tente novamente.");
        ZV_RETURN_IF_ERROR(l);
    }
    // Cut first, then the mark: killed in between, the file holds exactly
    // the counted records, which every engine reads alike.
    s = file_->Truncate(end);
    if (s.ok()) {
        const char mark = kDbfEndOfFile;
        s = file_->WriteAt(end, &mark, 1);
    }
    if (records > 0) file_->Unlock(lock_at, records);
    ZV_RETURN_IF_ERROR(s);
    *cut = size - end;
    return Status::OK();
}

Status DbfFile::SetStructuralCdxFlag(bool on) {
    if (!file_->writable())
        return Status::IOError("Tabela " + path_ + " está aberta somente para leitura");
    uint8_t flags = on ? (table_flags_ | kDbfFlagStructuralCdx)
                       : (table_flags_ & static_cast<uint8_t>(~kDbfFlagStructuralCdx));
    char b = static_cast<char>(flags);
    ZV_RETURN_IF_ERROR(file_->WriteAt(28, &b, 1));
    table_flags_ = flags;
    return Status::OK();
}

Status DbfFile::CheckLockRegion() const {
    if (DataBelowLockRegion(header_length_, record_length_, record_count_)) return Status::OK();
    return Status::NotSupported(
        "A tabela " + path_ + " passou do limite de 2.013.265.919 bytes (1,87 GB) ou de " +
        "134.217.727 registros: seus dados alcançam a região de travas usada pelos programas do " +
        "sistema, e travar um registro bloquearia dados de outros registros. A tabela só pode ser " +
        "lida; nada foi gravado.");
}

Status DbfFile::LockRecord(uint32_t recno, int wait_ms) {
    ZV_RETURN_IF_ERROR(CheckLockRegion());
    Status s = file_->Lock(RecordLockOffset(recno), 1, wait_ms);
    if (s.IsLocked())
        return Status::Locked("O registro " + std::to_string(recno) + " da tabela " + path_ +
                              " está em uso por outro usuário. Tente novamente.");
    return s;
}

void DbfFile::UnlockRecord(uint32_t recno) { file_->Unlock(RecordLockOffset(recno), 1); }

Status DbfFile::LockHeader(int wait_ms) {
    ZV_RETURN_IF_ERROR(CheckLockRegion());
    Status s = file_->Lock(HeaderLockOffset(), 1, wait_ms);
    if (s.IsLocked())
        return Status::Locked("A tabela " + path_ +
                              " está sendo alterada por outro usuário. Tente novamente.");
    return s;
}

void DbfFile::UnlockHeader() { file_->Unlock(HeaderLockOffset(), 1); }

void DbfFile::BlankRecord(char* buf) const { std::memset(buf, ' ', record_length_); }

Status DbfFile::OpenMemo() {
    if (memo_) return Status::OK();
    MemoFile::Kind kind;
    const char* ext;
    switch (version_) {
        case 0x83: kind = MemoFile::Kind::kDbt3; ext = ".dbt"; break;
        case 0x8B: case 0x8E: case 0xCB: kind = MemoFile::Kind::kDbt4; ext = ".dbt"; break;
        default: kind = MemoFile::Kind::kFpt; ext = ".fpt"; break;
    }
    std::string base = path_;
    size_t dot = base.find_last_of('.');
    size_t sep = base.find_last_of("\\/");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.resize(dot);
    return MemoFile::Open(base + ext, kind, &memo_);
}

Status DbfFile::ReadMemo(const DbfField& field, const char* record, std::string* out) {
    const char* p = record + field.offset;
    uint32_t block = 0;
    if (field.length == 4) {
        block = GetU32(p);
    } else {
        std::string_view text = Trimmed(std::string_view(p, field.length));
        for (char c : text) {
            if (c < '0' || c > '9')
                return Status::Corruption("Tabela " + path_ + ": campo " + field.name +
                                          " com referência de memorando inválida");
            block = block * 10 + static_cast<uint32_t>(c - '0');
        }
    }
    if (block == 0) {
        out->clear();
        return Status::OK();
    }
    ZV_RETURN_IF_ERROR(OpenMemo());
    return memo_->Read(block, out);
}

Status DbfFile::Create(const std::string& path, uint8_t version,
                       const std::vector<DbfFieldSpec>& specs, bool structural_cdx,
                       std::unique_ptr<DbfFile>* out) {
    if (specs.empty() || specs.size() > 2000)
        return Status::InvalidArgument("Tabela " + path + ": número de campos inválido");
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(path, &host));
    uint32_t header_len = static_cast<uint32_t>(kDbfHeaderSize + kDbfDescriptorSize * specs.size() + 2);
    uint32_t rec_len = 1;
    std::string header(header_len, '\0');
    header[0] = static_cast<char>(version);
    int y, m, d;
    Today().ToYmd(&y, &m, &d);
    header[1] = static_cast<char>(y - 1900);
    header[2] = static_cast<char>(m);
    header[3] = static_cast<char>(d);
    header[28] = static_cast<char>(structural_cdx ? kDbfFlagStructuralCdx : 0);
    for (size_t i = 0; i < specs.size(); ++i) {
        const DbfFieldSpec& f = specs[i];
        if (f.name.empty() || f.name.size() > 10 || f.length == 0 ||
            (f.type != 'C' && f.length > 255) || f.length > 65535)
            return Status::InvalidArgument("Tabela " + path + ": definição do campo " + f.name +
                                           " inválida");
        char* dsc = header.data() + kDbfHeaderSize + i * kDbfDescriptorSize;
        for (size_t k = 0; k < f.name.size(); ++k)
            dsc[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(f.name[k])));
        dsc[11] = f.type;
        dsc[16] = static_cast<char>(f.length & 0xFF);
        dsc[17] = static_cast<char>(f.type == 'C' ? (f.length >> 8) : f.decimals);
        rec_len += f.length;
    }
    if (rec_len > 65535)
        return Status::InvalidArgument("Tabela " + path + ": registro maior que 65535 bytes");
    PutU16(header.data() + 8, static_cast<uint16_t>(header_len));
    PutU16(header.data() + 10, static_cast<uint16_t>(rec_len));
    header[header_len - 2] = kDbfTerminator;
    header.push_back(kDbfEndOfFile);
    std::unique_ptr<File> file;
    ZV_RETURN_IF_ERROR(File::Create(host, path, &file));
    ZV_RETURN_IF_ERROR(file->WriteAt(0, header.data(), header.size()));
    file.reset();
    return Open(path, out);
}

}  // namespace zv
