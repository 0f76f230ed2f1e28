// The RPS stream: service invoices (RPS) with everything that hangs on
// them, written in one pass over time so that each table grows in date
// order, as a shop's files do:
//
//   SINFSERV  one header per RPS, NO_REG 1..N
//   SISERNSV  its service lines (TIPO_REG 16)
//   MOVIM     one stock movement per line (TIPO_REG 16), plus history rows:
//             movements of older RPS kept from before this folder, purchase
//             entries (TIPO_REG 1) and stock adjustments (TIPO_REG 5)
//   SIRBMOV   receivables (TIPO_REG 16) and a few of other modules
//   SIFATURA  instalments of RPS paid in terms
//   COBRANCA  collection records of some receivables
//
// Invariants every generated folder keeps (the tests check them):
//   - line VR_TOTAL = QTDE x VALOR - VRDESCONTO;
//   - header VRTOTAL_NF = sum of its lines - VR_DESC = BASECAL_NF,
//     VRISS_NF = ALIQ_ISS % of it (to the cent), VR_REFORMA + VR_SERVICO =
//     sum of its lines (retreading group / the others);
//   - the receivables, instalments and collection records of an RPS each
//     add up to VRTOTAL_NF, the rounding difference on the last one;
//   - a cancelled RPS (NF_CAN "S") or a deleted header has all its lines,
//     movements, receivables, instalments and collection records deleted,
//     and every other line has exactly one live movement.
#pragma once

#include <cstdint>

#include "data/util/date.h"
#include "data/util/status.h"
#include "tools/demo/company_model.h"
#include "tools/demo/table_writer.h"

namespace zv {

struct RpsWriters {
    TableWriter* headers;      // SINFSERV
    TableWriter* lines;        // SISERNSV
    TableWriter* movements;    // MOVIM
    TableWriter* receivables;  // SIRBMOV
    TableWriter* instalments;  // SIFATURA
    TableWriter* collections;  // COBRANCA
};

// Writes scale.rps RPS ending on `last_day`, with the history movements of
// scale.history_movements. REQUIRES: `model` holds at least one customer,
// salesperson and condition and an item of every group.
Status WriteRpsTables(const RpsWriters& w, const DemoScale& scale, const CompanyModel& model,
                      uint64_t seed, Date last_day);

}  // namespace zv
