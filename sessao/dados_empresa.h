// DadosEmpresa: the company record, loaded once at start-up from the first
// record of DADOSSIS.dbf and read by every window.
#pragma once

#include <string>

#include "data/util/status.h"

namespace zv {

struct DadosEmpresa {
    std::string EMPRESA;
    std::string CGC;
    std::string endereco;  // END, NUMERO, BAIRRO and CEP in one line
    std::string CIDADE;
    std::string UF;
    std::string INS_MUN;
    std::string TIPONF;
    std::string cfg_nfesv;  // upper case; "S" switches the NFS-e transmitter on
};

// END, two blanks, NUMERO, ", Bairro : ", BAIRRO, " -  CEP : ", CEP.
std::string MontaEndereco(const std::string& end, const std::string& numero,
                          const std::string& bairro, const std::string& cep);

// Reads the first visible record of DADOSSIS.dbf in `pasta`. A table
// without records gives an empty company. Fails with the data layer's
// message when the table or one of its fields is missing or unreadable;
// *out is then untouched.
Status LeDadosEmpresa(const std::string& pasta, DadosEmpresa* out);

}  // namespace zv
