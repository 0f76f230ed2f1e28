#include "rps/tabelas_rps.h"

#include <cmath>

#include "data/sql/sql_literal.h"
#include "data/table/catalog.h"

namespace zv {

Status AbreTabelaRps(const std::string& pasta, const std::string& tabela,
                     const std::vector<std::string>& campos, std::unique_ptr<Table>* out) {
    TableOptions options;
    options.fields = campos;
    options.index_files = IndexFilesFor(tabela);
    return Table::Open(pasta, tabela, options, out);
}

Status LeTipoNF(const std::string& pasta, std::string* tiponf) {
    std::unique_ptr<Table> empresa;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta, "DADOSSIS", {"TIPONF"}, &empresa));
    ZV_RETURN_IF_ERROR(empresa->First());
    if (empresa->Eof()) {
        tiponf->clear();
        return Status::OK();
    }
    return empresa->GetText("TIPONF", tiponf);
}

std::string NumeroRegistro(double no_reg) { return sql::SqlNumber(no_reg); }

bool LeNumeroRegistro(const std::string& texto, double* no_reg) {
    size_t a = texto.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    size_t b = texto.find_last_not_of(' ');
    double v = 0;
    for (size_t i = a; i <= b; ++i) {
        char c = texto[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *no_reg = v;
    return true;
}

}  // namespace zv
