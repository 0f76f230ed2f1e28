// The calculated columns of the two RPS statements of the printing window:
// the instalments, the amount in words and the remarks broken into lines.
//
//   IBQRelNotaServicoCalcFields  faturas (receivables of the RPS, SIRBMOV)
//   IBQFormContinuoCalcFields    DUP1..DUP5 (invoice instalments, SIFATURA),
//                                VR_EXTENSO, OBSadd
//
// Every row of the statement gets its values once, right after the
// statement was opened; all rows of one RPS get the same texts. Columns are
// declared before the statement runs (Declara...) and are cut to their
// widths by the result set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

namespace sql {
class Query;
class ResultSet;
}  // namespace sql

class TValorPorExtenso;

struct Parcela {
    std::string numero_doc;
    Date vencimento;
    double valor = 0;
};

// numero_doc "  - " due date "  - " amount (#,##0.00) " | ", for each one.
std::string TextoFaturas(const std::vector<Parcela>& parcelas);
// " R$ " amount (#,##0.00) "   " due date.
std::string TextoDuplicata(const Parcela& parcela);
// The remarks with every "|" turned into CR LF.
std::string ObsComQuebras(std::string_view obs);

// Runs one of the instalment statements (SqlDuplicatasLaser/Continuo) on
// `pasta` and reads its rows in the order returned.
Status LeParcelas(const std::string& pasta, const std::string& sql, std::vector<Parcela>* out);

// Declares the calculated columns on the statement before it is opened.
void DeclaraCamposRelNotaServico(sql::Query* q);
void DeclaraCamposFormContinuo(sql::Query* q);

// Fills the calculated columns of every row; leaves the cursor on the first
// row. A failing instalment statement, or a negative RPS total (amount in
// words), stops with its error.
Status IBQRelNotaServicoCalcFields(const std::string& pasta, sql::ResultSet* rows);
Status IBQFormContinuoCalcFields(const std::string& pasta, TValorPorExtenso* extenso, sql::ResultSet* rows);

// somaValores: the sum of VALOR over all rows (cursor back on the first).
Status somaValores(sql::ResultSet* rows, double* soma);

}  // namespace zv
