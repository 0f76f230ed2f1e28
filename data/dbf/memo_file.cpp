#include "data/dbf/memo_file.h"

#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/platform/path.h"

namespace zv {

Status MemoFile::Open(const std::string& path, Kind kind, std::unique_ptr<MemoFile>* out) {
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(path, &host));
    std::unique_ptr<MemoFile> m(new MemoFile());
    ZV_RETURN_IF_ERROR(File::Open(host, File::Mode::kReadOnly, path, &m->file_));
    ZV_RETURN_IF_ERROR(m->file_->Size(&m->size_));
    m->kind_ = kind;
    char head[32];
    if (m->size_ < 32) return Status::Corruption("Arquivo de memorandos " + path + " está truncado");
    ZV_RETURN_IF_ERROR(m->file_->ReadExact(0, sizeof head, head));
    if (kind == Kind::kFpt) {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(head);
        m->block_size_ = static_cast<uint32_t>((u[6] << 8) | u[7]);
    } else if (kind == Kind::kDbt4) {
        m->block_size_ = GetU16(head + 20);
    } else {
        m->block_size_ = 512;
    }
    if (m->block_size_ == 0)
        return Status::Corruption("Arquivo de memorandos " + path +
                                  ": tamanho de bloco zero no cabeçalho");
    *out = std::move(m);
    return Status::OK();
}

Status MemoFile::Read(uint32_t block, std::string* out) const {
    out->clear();
    if (block == 0) return Status::OK();
    uint64_t pos = static_cast<uint64_t>(block) * block_size_;
    auto bad = [&](const char* what) {
        return Status::Corruption("Arquivo de memorandos " + file_->display() + ": " + what +
                                  " (bloco " + std::to_string(block) + ", posição " +
                                  std::to_string(pos) + ")");
    };
    if (pos >= size_) return bad("bloco fora do arquivo");
    if (kind_ == Kind::kDbt3) {
        std::string buf;
        uint64_t at = pos;
        char chunk[512];
        while (at < size_) {
            size_t got;
            ZV_RETURN_IF_ERROR(file_->ReadAt(at, sizeof chunk, chunk, &got));
            for (size_t i = 0; i < got; ++i) {
                if (chunk[i] == kDbfEndOfFile) {
                    out->append(chunk, i);
                    return Status::OK();
                }
            }
            out->append(chunk, got);
            at += got;
            if (got == 0) break;
        }
        return Status::OK();
    }
    char head[8];
    if (pos + 8 > size_) return bad("cabeçalho do memorando fora do arquivo");
    ZV_RETURN_IF_ERROR(file_->ReadExact(pos, 8, head));
    uint64_t len, start;
    if (kind_ == Kind::kFpt) {
        len = GetU32BE(head + 4);
        start = pos + 8;
    } else {
        uint32_t total = GetU32(head + 4);
        if (total < 8) return bad("tamanho de memorando inválido");
        len = total - 8;
        start = pos + 8;
    }
    if (start + len > size_) return bad("memorando ultrapassa o fim do arquivo");
    out->resize(len);
    if (len > 0) ZV_RETURN_IF_ERROR(file_->ReadExact(start, len, out->data()));
    return Status::OK();
}

}  // namespace zv
