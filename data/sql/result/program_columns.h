// The result columns the program declares for its statements (types and
// widths the layouts and windows rely on), ready to pass to
// Query::DeclareColumn. Columns not listed take the type and width of
// their expression.
#pragma once

#include <vector>

#include "data/sql/result/result_set.h"

namespace zv::sql {

// IBQRelNotaServico, the laser RPS document: the statement's columns plus
// the calculated instalment text "faturas" (text 250).
std::vector<ColumnDeclaration> LaserRpsColumns();

// IBQFormContinuo, the continuous forms and the mirror: the statement's
// columns plus the calculated DUP1..DUP5 (50), VR_EXTENSO and OBSadd (250).
std::vector<ColumnDeclaration> ContinuousFormColumns();

// cdsRPS, the RPS list of the adjustment window.
std::vector<ColumnDeclaration> RpsListColumns();

}  // namespace zv::sql
