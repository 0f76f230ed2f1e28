#include "printing/documentos_notas.h"

#include "sessao/dados_empresa.h"
#include "data/sql/query.h"
#include "printing/campos_calculados.h"
#include "printing/layouts_rps.h"
#include "printing/report/result_set_source.h"

namespace zv {

report::ReportValues ValoresEmpresa(const DadosEmpresa& e) {
    report::ReportValues v;
    v.SetText("EMPRESA", QString::fromStdString(e.EMPRESA));
    v.SetText("CNPJ", QString::fromStdString(e.CGC));
    v.SetText("ENDERECO", QString::fromStdString(e.endereco));
    v.SetText("CIDADE", QString::fromStdString(e.CIDADE));
    v.SetText("UF", QString::fromStdString(e.UF));
    v.SetText("INSMUN", QString::fromStdString(e.INS_MUN));
    return v;
}

Status AbreRelNotaServico(const std::string& sql_text, sql::Query* q) {
    q->SetSql(sql_text);
    q->ClearDeclarations();
    DeclaraCamposRelNotaServico(q);
    ZV_RETURN_IF_ERROR(q->Open());
    Status s = IBQRelNotaServicoCalcFields(q->folder(), q->result());
    if (!s.ok()) q->Close();
    return s;
}

Status AbreFormContinuo(const std::string& sql_text, TValorPorExtenso* extenso, sql::Query* q) {
    q->SetSql(sql_text);
    q->ClearDeclarations();
    DeclaraCamposFormContinuo(q);
    ZV_RETURN_IF_ERROR(q->Open());
    Status s = IBQFormContinuoCalcFields(q->folder(), extenso, q->result());
    if (!s.ok()) q->Close();
    return s;
}

Status DocumentoRpsLaser(sql::ResultSet* rows, const report::ReportValues& valores, const QDate& hoje,
                         report::Document* out) {
    report::ResultSetSource fonte(rows);
    report::ReportValues v = valores;
    if (!v.Has("StatusNota")) v.SetText("StatusNota", QString());
    Status s = report::ReportEngine::Build(report::ReportLayout{{PaginaRpsLaser()}}, &fonte, v, hoje, out);
    rows->First();
    return s;
}

Status DocumentoEspelho(sql::ResultSet* rows, const report::ReportValues& valores, const QDate& hoje,
                        report::Document* out) {
    report::ResultSetSource fonte(rows);
    Status s = report::ReportEngine::Build(LayoutEspelho(), &fonte, valores, hoje, out);
    rows->First();
    return s;
}

}  // namespace zv
