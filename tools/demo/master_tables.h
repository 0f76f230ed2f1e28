// Row writers of the register tables: the company itself, item groups,
// items, customers, salespeople, payment conditions, natures of operation
// and carriers. Each fills the table of its TableWriter (created for the
// matching schema) and records in `model` what the RPS stream will use.
#pragma once

#include <cstdint>

#include "data/util/status.h"
#include "tools/demo/company_model.h"
#include "tools/demo/table_writer.h"

namespace zv {

Status WriteCompanyTable(TableWriter& w, uint64_t seed);  // DADOSSIS
Status WriteGroupTable(TableWriter& w);                   // SIGRUPO
Status WriteItemTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                      CompanyModel* model);  // ITEM
Status WriteCustomerTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                          CompanyModel* model);  // CLIENTES
Status WriteSalespersonTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                             CompanyModel* model);                // VENDEDOR
Status WriteConditionTable(TableWriter& w, CompanyModel* model);  // SIESTCPG
Status WriteNatureTable(TableWriter& w);                          // TIPOMOV
Status WriteCarrierTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                         CompanyModel* model);  // SIESTTRA

// The natures of operation an RPS may carry (TIPOMOV codes).
inline constexpr const char* kNatureOutput = "0098";   // SAÍDA DE SERVIÇO
inline constexpr const char* kNatureRetread = "0101";  // REFORMA DE PNEUS
inline constexpr const char* kNatureIss = "5933";      // PRESTAÇÃO DE SERVIÇO ISS

// Text helpers shared by the row writers.
std::string RightAligned(uint64_t n, int width);  // "  100"; the last `width` digits if longer
std::string ZeroFilled(uint64_t n, int width);    // "00001"; the last `width` digits if longer

}  // namespace zv
