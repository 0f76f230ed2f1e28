// Planner: BoundStatement -> Plan. Chooses the driver's access path and a
// method per join (see plan.h). Opens the index files of a table only when
// one of its conditions could use them: the files IndexFilesFor() lists
// for the table plus its structural CDX; a file that is missing or cannot
// be compiled is left out (the statement then scans).
#pragma once

#include "data/sql/binder/bound_statement.h"
#include "data/sql/planner/plan.h"

namespace zv::sql {

Plan MakePlan(BoundStatement* st);

}  // namespace zv::sql
