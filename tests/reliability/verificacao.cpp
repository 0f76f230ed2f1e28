#include "tests/reliability/verificacao.h"

#include <cstdlib>
#include <vector>

#include "data/cdx/cdx_cursor.h"

namespace zv::test {

Status ConfereBuscas(Table* t) {
    if (t->indexes() == nullptr) return Status::OK();
    DbfFile* dbf = t->dbf();
    ZV_RETURN_IF_ERROR(dbf->RefreshRecordCount());
    const uint32_t total = dbf->record_count(), tamanho = dbf->record_length();
    std::vector<char> registro(tamanho);
    std::string chave;
    for (TableIndexes::Tag& tag : t->indexes()->tags()) {
        CdxCursor cursor(tag.tag.get());
        for (uint32_t r = 1; r <= total; ++r) {
            ZV_RETURN_IF_ERROR(dbf->ReadRecord(r, registro.data()));
            if (!t->indexes()->KeyOf(tag, RecordView{registro.data(), r}, &chave)) continue;
            Status s = cursor.SeekEntry(chave, r);
            if (!s.ok())
                return Status::Corruption("Tag " + tag.info.name + ": o registro " + std::to_string(r) +
                                          " não é encontrado pela sua chave (" + s.message() + ")");
        }
    }
    return Status::OK();
}

Status BytesAposRegistros(Table* t, uint64_t* sobra) {
    DbfFile* dbf = t->dbf();
    ZV_RETURN_IF_ERROR(dbf->RefreshRecordCount());
    uint64_t tamanho = 0;
    ZV_RETURN_IF_ERROR(dbf->file()->Size(&tamanho));
    const uint64_t ocupado =
        dbf->header_length() + static_cast<uint64_t>(dbf->record_count()) * dbf->record_length();
    if (tamanho < ocupado)
        return Status::Corruption("o arquivo tem " + std::to_string(tamanho) + " bytes, o cabeçalho pede " +
                                  std::to_string(ocupado));
    *sobra = tamanho - ocupado;
    return Status::OK();
}

int NumeroDoAmbiente(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    if (v == nullptr || *v == '\0') return padrao;
    char* fim = nullptr;
    long n = std::strtol(v, &fim, 10);
    return (fim != v && *fim == '\0' && n > 0 && n < 1000000) ? static_cast<int>(n) : padrao;
}

}  // namespace zv::test
