#include "sessao/conexao.h"

#include <filesystem>

#include "data/platform/path.h"

namespace zv {

Status Conexao::Conecta() {
    if (pasta_.empty()) return Status::NotFound("A pasta de dados da empresa não foi informada.");
    std::filesystem::path host;
    Status s = HostPath(pasta_, &host);
    if (!s.ok()) return s;
    std::error_code ec;
    if (!std::filesystem::is_directory(host, ec))
        return Status::NotFound("Pasta de dados não encontrada: " + pasta_);
    conectada_ = true;
    return Status::OK();
}

}  // namespace zv
