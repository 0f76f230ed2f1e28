// The two code lists the search dialog carries instead of reading a table:
// the CST codes of PIS/Pasep and COFINS, and table 4.3.7 of the EFD
// PIS/COFINS (base of calculation of the credit). Both have the columns
// CODIGO (two digits) and DESCRICAO, and the key CODIGO.
#pragma once

#include <memory>
#include <vector>

#include "data/sql/result/result_set.h"

namespace zv {

struct CodigoLista {
    const char* codigo;     // two digits
    const char* descricao;  // UTF-8
};

// The CST PIS/COFINS codes (33 rows) and table 4.3.7 (18 rows), in order.
const std::vector<CodigoLista>& ListaCstPisCofins();
const std::vector<CodigoLista>& ListaTabela437();

// `lista` as a result list with the columns CODIGO (text, 2) and
// DESCRICAO (text, 1000), rows in the list's order.
std::unique_ptr<sql::ResultSet> ResultadoDaLista(const std::vector<CodigoLista>& lista);

}  // namespace zv
