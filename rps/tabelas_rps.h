// Small helpers the RPS adjustment classes share: opening a table of the
// company folder with the index files the program opens for it, reading
// the company's TIPONF, and writing record numbers into filter texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/table/table.h"
#include "data/util/status.h"

namespace zv {

// The TIPONF value that keeps cancelled RPS in the list and their lines on
// cancellation.
inline constexpr const char* kTipoNfMantemCanceladas = "SINF019";

// Opens `tabela` of `pasta` with `campos` and every index file the program
// opens with it (IndexFilesFor), so each Post keeps them all current.
Status AbreTabelaRps(const std::string& pasta, const std::string& tabela,
                     const std::vector<std::string>& campos, std::unique_ptr<Table>* out);

// TIPONF of the first record of DADOSSIS, trailing blanks removed
// ("" when DADOSSIS has no record).
Status LeTipoNF(const std::string& pasta, std::string* tiponf);

// A record number as a filter or statement writes it: its shortest
// decimal form ("25").
std::string NumeroRegistro(double no_reg);

// Reads a record number typed or listed as text ("25", " 000025 ").
// false for an empty text or anything that is not a whole number.
bool LeNumeroRegistro(const std::string& texto, double* no_reg);

}  // namespace zv
