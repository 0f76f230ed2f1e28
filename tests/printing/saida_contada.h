// An output for the printing window's tests that counts the documents it is
// given instead of showing or printing them.
#pragma once

#include "printing/impressao_notas.h"

namespace zv::test {

struct SaidaContada : SaidaDocumentos {
    int docs = 0;
    Status Visualiza(const report::Document&, const QString&) override {
        ++docs;
        return Status::OK();
    }
    Status Imprime(const report::Document&, const QString&, bool, const QByteArray&) override {
        ++docs;
        return Status::OK();
    }
};

}  // namespace zv::test
