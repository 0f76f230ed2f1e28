#include "tools/estresse/movimento_estresse.h"

#include <cmath>
#include <cstdio>

#include "data/dbf/field_codec.h"
#include "data/util/date.h"

namespace zv::estresse {

namespace {

std::string Digitos(uint32_t v, int largura) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", largura, v);
    return buf;
}

std::string AlinhadoDireita(const std::string& s, size_t largura) {
    return s.size() >= largura ? s : std::string(largura - s.size(), ' ') + s;
}

}  // namespace

double NoRegEstresse(char marca, uint32_t serial) {
    return static_cast<double>(marca - 'A' + 1) * 1000000.0 + serial;
}

bool LeNoRegEstresse(double no_reg, char* marca, uint32_t* serial) {
    if (no_reg < 1000000 || no_reg >= 27000000 || no_reg != std::floor(no_reg)) return false;
    const auto n = static_cast<uint64_t>(no_reg);
    *marca = static_cast<char>('A' + n / 1000000 - 1);
    *serial = static_cast<uint32_t>(n % 1000000);
    return *serial >= 1 && *serial <= 99999;
}

std::vector<std::pair<std::string, std::string>> CamposMovimento(char marca, uint32_t serial,
                                                                 uint32_t versao) {
    const uint32_t mistura = serial * 7919u + versao * 104729u;
    const Date dia = Date::FromJulian(Date::FromYmd(2026, 1, 1).julian() + static_cast<int32_t>(mistura % 700));
    return {
        {"CODIGO_MOV", std::string(1, marca) + Digitos(mistura % 100000, 5)},
        {"NO_REG", FormatFixed(NoRegEstresse(marca, serial), 0)},
        {"NF", Digitos(mistura % 1000000, 6)},
        {"CODITM_MOV", AlinhadoDireita(std::to_string(mistura % 997), 5)},
        {"DATMOV", dia.ToBr()},
        {"CODFOR", std::string(1, marca) + Digitos(versao % 10000, 4)},
        {"QTDE", std::to_string(serial) + ".0000"},
        {"TIPOMOV", Digitos(mistura % 10000, 4)},
        {"CUSTUNIT", std::to_string(versao) + ".0000"},
        {"VENDEDOR", "00001"},
        {"USUARIO", std::string("ESTRESSE ") + marca},
        {"TIPO_REG", "99"},
    };
}

std::vector<std::string> CamposMovim() {
    std::vector<std::string> nomes;
    for (const auto& [campo, valor] : CamposMovimento('A', 1, 0)) nomes.push_back(campo);
    return nomes;
}

Status PreencheMovimento(Table* t, char marca, uint32_t serial, uint32_t versao) {
    for (const auto& [campo, valor] : CamposMovimento(marca, serial, versao))
        ZV_RETURN_IF_ERROR(t->SetText(campo, valor));
    return Status::OK();
}

Status ConfereMovimento(Table* t, char marca, uint32_t serial, uint32_t versao, bool* igual,
                        std::string* diferenca) {
    *igual = true;
    for (const auto& [campo, valor] : CamposMovimento(marca, serial, versao)) {
        std::string lido;
        // GetText trims C fields on the right; a right-aligned code keeps
        // its leading blanks, so the raw bytes are compared as written.
        ZV_RETURN_IF_ERROR(t->GetText(campo, &lido));
        std::string esperado = valor;
        while (!esperado.empty() && esperado.back() == ' ') esperado.pop_back();
        if (lido != esperado) {
            *igual = false;
            *diferenca = campo + " = '" + lido + "', esperado '" + esperado + "'";
            return Status::OK();
        }
    }
    return Status::OK();
}

}  // namespace zv::estresse
