#include "sessao/dados_empresa.h"

#include <memory>

#include "data/table/catalog.h"
#include "data/table/table.h"

namespace zv {

std::string MontaEndereco(const std::string& end, const std::string& numero,
                          const std::string& bairro, const std::string& cep) {
    return end + "  " + numero + ", Bairro : " + bairro + " -  CEP : " + cep;
}

Status LeDadosEmpresa(const std::string& pasta, DadosEmpresa* out) {
    TableOptions options;
    options.fields = {"EMPRESA", "CGC",    "END", "NUMERO",  "BAIRRO",   "CEP",
                      "CIDADE",  "UF",     "INS_MUN", "TIPONF", "CFG_NFESV"};
    options.index_files = IndexFilesFor("DADOSSIS");
    std::unique_ptr<Table> t;  // IBDEmpresa
    ZV_RETURN_IF_ERROR(Table::Open(pasta, "DADOSSIS.dbf", options, &t));

    DadosEmpresa d;
    if (!t->Eof()) {
        std::string end, numero, bairro, cep, cfg;
        ZV_RETURN_IF_ERROR(t->GetText("EMPRESA", &d.EMPRESA));
        ZV_RETURN_IF_ERROR(t->GetText("CGC", &d.CGC));
        ZV_RETURN_IF_ERROR(t->GetText("END", &end));
        ZV_RETURN_IF_ERROR(t->GetText("NUMERO", &numero));
        ZV_RETURN_IF_ERROR(t->GetText("BAIRRO", &bairro));
        ZV_RETURN_IF_ERROR(t->GetText("CEP", &cep));
        ZV_RETURN_IF_ERROR(t->GetText("CIDADE", &d.CIDADE));
        ZV_RETURN_IF_ERROR(t->GetText("UF", &d.UF));
        ZV_RETURN_IF_ERROR(t->GetText("INS_MUN", &d.INS_MUN));
        ZV_RETURN_IF_ERROR(t->GetText("TIPONF", &d.TIPONF));
        ZV_RETURN_IF_ERROR(t->GetText("CFG_NFESV", &cfg));
        d.endereco = MontaEndereco(end, numero, bairro, cep);
        for (char& c : cfg)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        d.cfg_nfesv = cfg;
    }
    *out = std::move(d);
    return Status::OK();
}

}  // namespace zv
