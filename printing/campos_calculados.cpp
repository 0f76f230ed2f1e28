#include "printing/campos_calculados.h"

#include <map>

#include "data/sql/query.h"
#include "printing/eEstenso.h"
#include "printing/instrucoes_notas.h"
#include "printing/report/report_value.h"

namespace zv {

namespace {

std::string Valor2(double v) { return report::FormatNumberBr(v).toStdString(); }

}  // namespace

std::string TextoFaturas(const std::vector<Parcela>& parcelas) {
    std::string s;
    for (const Parcela& p : parcelas)
        s += p.numero_doc + "  - " + p.vencimento.ToBr() + "  - " + Valor2(p.valor) + " | ";
    return s;
}

std::string TextoDuplicata(const Parcela& p) { return " R$ " + Valor2(p.valor) + "   " + p.vencimento.ToBr(); }

std::string ObsComQuebras(std::string_view obs) {
    std::string s;
    s.reserve(obs.size() + 8);
    for (char c : obs) {
        if (c == '|')
            s += "\r\n";
        else
            s += c;
    }
    return s;
}

Status LeParcelas(const std::string& pasta, const std::string& sql_text, std::vector<Parcela>* out) {
    sql::Query q(pasta);  // IBQDuplicatas
    q.SetSql(sql_text);
    ZV_RETURN_IF_ERROR(q.Open());
    std::vector<Parcela> parcelas;
    for (q.First(); !q.Eof(); q.Next()) {
        Parcela p;
        ZV_RETURN_IF_ERROR(q.AsText("numero_doc", &p.numero_doc));
        ZV_RETURN_IF_ERROR(q.AsDate("dt_venc", &p.vencimento));
        ZV_RETURN_IF_ERROR(q.AsFloat("valor", &p.valor));
        parcelas.push_back(std::move(p));
    }
    q.Close();
    *out = std::move(parcelas);
    return Status::OK();
}

void DeclaraCamposRelNotaServico(sql::Query* q) { q->DeclareColumn({"faturas", sql::SqlType::kText, 250}); }

void DeclaraCamposFormContinuo(sql::Query* q) {
    for (const char* dup : {"DUP1", "DUP2", "DUP3", "DUP4", "DUP5"}) q->DeclareColumn({dup, sql::SqlType::kText, 50});
    q->DeclareColumn({"VR_EXTENSO", sql::SqlType::kText, 250});
    q->DeclareColumn({"OBSadd", sql::SqlType::kText, 250});
}

Status IBQRelNotaServicoCalcFields(const std::string& pasta, sql::ResultSet* rows) {
    // The same RPS always gives the same text: read its instalments once.
    std::map<double, std::string> por_rps;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        double num_reg = 0;
        ZV_RETURN_IF_ERROR(rows->AsFloat("numReg", &num_reg));
        auto it = por_rps.find(num_reg);
        if (it == por_rps.end()) {
            std::vector<Parcela> parcelas;
            ZV_RETURN_IF_ERROR(LeParcelas(pasta, SqlDuplicatasLaser(num_reg), &parcelas));
            it = por_rps.emplace(num_reg, TextoFaturas(parcelas)).first;
        }
        ZV_RETURN_IF_ERROR(rows->SetValue("faturas", Value::Text(it->second)));
    }
    rows->First();
    return Status::OK();
}

Status IBQFormContinuoCalcFields(const std::string& pasta, TValorPorExtenso* extenso, sql::ResultSet* rows) {
    std::map<double, std::vector<std::string>> por_rps;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        double no_reg = 0, total = 0;
        std::string obs;
        ZV_RETURN_IF_ERROR(rows->AsFloat("NO_REG", &no_reg));
        ZV_RETURN_IF_ERROR(rows->AsFloat("VRTOTAL_NF", &total));
        ZV_RETURN_IF_ERROR(rows->AsText("OBS", &obs));
        ZV_RETURN_IF_ERROR(extenso->SetValor(total));
        ZV_RETURN_IF_ERROR(rows->SetValue("VR_EXTENSO", Value::Text(extenso->Texto().toStdString())));
        auto it = por_rps.find(no_reg);
        if (it == por_rps.end()) {
            std::vector<Parcela> parcelas;
            ZV_RETURN_IF_ERROR(LeParcelas(pasta, SqlDuplicatasContinuo(no_reg), &parcelas));
            std::vector<std::string> dups;
            for (size_t i = 0; i < parcelas.size() && i < 5; ++i) dups.push_back(TextoDuplicata(parcelas[i]));
            it = por_rps.emplace(no_reg, std::move(dups)).first;
        }
        for (size_t i = 0; i < it->second.size(); ++i)
            ZV_RETURN_IF_ERROR(rows->SetValue("DUP" + std::to_string(i + 1), Value::Text(it->second[i])));
        ZV_RETURN_IF_ERROR(rows->SetValue("OBSadd", Value::Text(ObsComQuebras(obs))));
    }
    rows->First();
    return Status::OK();
}

Status somaValores(sql::ResultSet* rows, double* soma) {
    double s = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        double v = 0;
        ZV_RETURN_IF_ERROR(rows->AsFloat("VALOR", &v));
        s += v;
    }
    rows->First();
    *soma = s;
    return Status::OK();
}

}  // namespace zv
