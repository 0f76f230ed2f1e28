// The MOVIM records that the stress worker writes, and their check.
//
// A record is named by the worker's mark (one letter, 'A'..'Z') and its
// serial number i (1..99999): NO_REG holds (mark - 'A' + 1) x 1,000,000 + i
// and never changes. Every other field is derived from (mark, i, version):
// an edit raises the version, which moves the record's key in all five of
// MOVIM's index tags at once (CODIGO_MOV, NF, CODITM_MOV, DATMOV, CODFOR and
// TIPOMOV all change). So whoever knows (mark, i, version) knows every byte
// the record must hold, and a record torn or mixed from two versions is
// caught field by field.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/table/table.h"
#include "data/util/status.h"

namespace zv::estresse {

// MOVIM's fields as the worker writes them, in file order, as
// Table::GetText reads them back (dates dd/MM/yyyy, numbers as written).
std::vector<std::pair<std::string, std::string>> CamposMovimento(char marca, uint32_t serial,
                                                                 uint32_t versao);

// NO_REG of a worker record, and its inverse (false when `no_reg` is not
// a worker record's).
double NoRegEstresse(char marca, uint32_t serial);
bool LeNoRegEstresse(double no_reg, char* marca, uint32_t* serial);

// Writes version `versao` of (marca, serial) into the record being
// edited or appended. REQUIRES: t in Edit or Insert state.
Status PreencheMovimento(Table* t, char marca, uint32_t serial, uint32_t versao);

// Whether the current record of `t` holds exactly version `versao` of
// (marca, serial); *diferenca names the first field that differs.
Status ConfereMovimento(Table* t, char marca, uint32_t serial, uint32_t versao, bool* igual,
                        std::string* diferenca);

// The fields of MOVIM that the worker needs when opening the table.
std::vector<std::string> CamposMovim();

}  // namespace zv::estresse
