// The printing window's documents made from its statements: opening the
// RPS statements with their calculated columns, the company's report
// values, and the laid-out laser RPS document and mirror.
#pragma once

#include <QDate>
#include <string>

#include "data/util/status.h"
#include "printing/report/report_document.h"
#include "printing/report/report_engine.h"

namespace zv {

struct DadosEmpresa;
class TValorPorExtenso;
namespace sql {
class Query;
class ResultSet;
}  // namespace sql

// EMPRESA, CNPJ, ENDERECO, CIDADE, UF, INSMUN from the company record.
report::ReportValues ValoresEmpresa(const DadosEmpresa& empresa);

// IBQRelNotaServico / IBQFormContinuo: sets `sql` on *q (folder already
// set), declares the calculated columns, opens it and fills them.
Status AbreRelNotaServico(const std::string& sql, sql::Query* q);
Status AbreFormContinuo(const std::string& sql, TValorPorExtenso* extenso, sql::Query* q);

// The laser RPS document (Page1) over all rows of `rows`; `valores` must
// hold the company values and StatusNota.
Status DocumentoRpsLaser(sql::ResultSet* rows, const report::ReportValues& valores, const QDate& hoje,
                         report::Document* out);
// The mirror of the continuous form.
Status DocumentoEspelho(sql::ResultSet* rows, const report::ReportValues& valores, const QDate& hoje,
                        report::Document* out);

}  // namespace zv
