// The search dialog's source statements and its key text, free of any
// window.
//
// Statement for a table tag (upper-cased, ASCII letters only): six tags
// have statements of their own (ITEM, SINF, SINFENT2, SINFSERV, COBRANCA,
// SIPVENDA); every other tag gives " SELECT * FROM " followed by the tag.
// A non-empty extra filter adds one more line, " where " and the filter;
// the SIPVENDA statement already ends in "where 1=1", so there the filter
// alone is the added line (it then begins with AND or OR).
//
// The extra filter is a condition written by the calling program, pasted
// as it stands: a value a user typed must enter it through the literal
// helpers of data/sql/sql_literal.h (SqlText, SqlNumber), never raw.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/util/status.h"

namespace zv {

// `tag` in upper case (ASCII letters; other bytes unchanged).
std::string TagMaiuscula(std::string_view tag);

// The statement of `tag` (any case), without a filter.
std::string InstrucaoDaTag(std::string_view tag);

// The statement of `tag` with `filtro` added as described above.
std::string InstrucaoPesquisa(std::string_view tag, std::string_view filtro);

// The SINFENT2 filter when entry invoices with a zero total are to be left
// out: " vrtot_NF<>0 " for an empty filter, else the filter followed by
// " AND vrtot_NF<>0 ".
std::string FiltroSemConhecimentos(std::string_view filtro);

// The key text of one row: `campos` split at each ";" (order kept), each
// column's value read through `valor` as text and the values joined by
// "-"; a value that comes while nothing has been collected yet starts the
// text without a "-" (key "a;b" with "" and "7" gives "7"; "a;b;c" with
// "A", "" and "C" gives "A--C"). The first failure of `valor` (an unknown
// column) is returned and *out is left untouched.
using LeitorValor = std::function<Status(const std::string& coluna, std::string* valor)>;
Status JuntaChave(std::string_view campos, const LeitorValor& valor, std::string* out);

}  // namespace zv
