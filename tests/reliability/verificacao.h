// Checks shared by the reliability tests: a table's size against its
// header, every record found through every tag, and how many of a test's
// rounds to run.
#pragma once

#include <cstdint>
#include <string>

#include "data/table/table.h"
#include "data/util/status.h"

namespace zv::test {

// Every record of `t` (deleted ones included: their keys stay) is found by
// a seek of its own key and number in every tag of every open index file.
// Corruption naming the tag and the record that is not found.
Status ConfereBuscas(Table* t);

// How the file of `t` ends compared with the header's record count: the
// bytes past header + count x record length (the end-of-file mark, and a
// record whose count was never written when a writer died in between).
// Corruption when the file is shorter than the count says.
Status BytesAposRegistros(Table* t, uint64_t* sobra);

// The whole number in the environment variable `nome`, or `padrao`.
int NumeroDoAmbiente(const char* nome, int padrao);

}  // namespace zv::test
