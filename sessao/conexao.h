// con1: the connection to the company folder. Its path can be set only
// while it is closed; connecting checks that the folder is reachable. It
// stays closed between operations: each one connects, opens its tables or
// statements, and disconnects.
#pragma once

#include <string>

#include "data/util/status.h"

namespace zv {

class Conexao {
public:
    // REQUIRES: !Conectada().
    void SetPath(const std::string& pasta) { pasta_ = pasta; }
    const std::string& Path() const { return pasta_; }

    // NotFound naming the folder when it is empty, unmapped or missing.
    Status Conecta();
    void Desconecta() { conectada_ = false; }
    bool Conectada() const { return conectada_; }

private:
    std::string pasta_;
    bool conectada_ = false;
};

}  // namespace zv
