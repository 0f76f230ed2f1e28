#include "dialogs/pesquisa/pesquisa_geral.h"

#include <QDate>

#include "data/util/cp1252.h"
#include "dialogs/pesquisa/instrucao_pesquisa.h"

namespace zv {

namespace {

Status JaPreparada() {
    return Status::InvalidArgument(
        "Esta janela de pesquisa já foi preparada para outra pesquisa; abra uma nova janela.");
}

// Windows-1252 bytes to UTF-16 without a UTF-8 step: the grid's copy of a
// large result converts every cell once.
const char16_t* TabelaCp1252() {
    static const auto tabela = [] {
        static char16_t t[256];
        for (int b = 0; b < 256; ++b) {
            const std::string um(1, static_cast<char>(b));
            const QString q = QString::fromStdString(Cp1252ToUtf8(um));
            t[b] = q.isEmpty() ? u'?' : q.at(0).unicode();
        }
        return t;
    }();
    return tabela;
}

QString TextoCelula(const std::string& bytes) {
    size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ') --n;
    const char16_t* t = TabelaCp1252();
    QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar* d = s.data();
    for (size_t i = 0; i < n; ++i) d[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
    return s;
}

QVariant VarianteCelula(const sql::Cell& c) {
    switch (c.type) {
        case sql::SqlType::kNull:
            return {};
        case sql::SqlType::kText:
            return TextoCelula(c.text);
        case sql::SqlType::kNumber:
            return c.number;
        case sql::SqlType::kDate:
            return c.date == 0 ? QVariant() : QVariant(QDate::fromJulianDay(c.date));
        case sql::SqlType::kBool:
            return QStringLiteral("%1").arg(c.boolean ? 'T' : 'F');
    }
    return {};
}

}  // namespace

void PesquisaGeral::adicionaCampo(const QString& tituloCampo, const QString& Nomecampo,
                                  int largura) {
    colunas_.push_back({tituloCampo, Nomecampo, largura});
    MapeiaColunas();
}

Status PesquisaGeral::AplicaPreset(const PresetPesquisa& preset, bool qryCarregado,
                                   sql::Query* query, std::string_view filtro) {
    if (preparada_) return JaPreparada();
    preparada_ = true;
    titulo_ = QString::fromUtf8(preset.titulo);
    campoChavePrimaria = preset.chave;
    for (const CampoPesquisa& c : preset.campos)
        adicionaCampo(QString::fromUtf8(c.titulo), QString::fromUtf8(c.campo), c.largura);
    foco_ = preset.foco;
    return ExecutaPesquisa(preset.tag, filtro, preset.repassaCarregado && qryCarregado, query);
}

Status PesquisaGeral::AplicaLista(const QString& titulo, const std::vector<CodigoLista>& lista) {
    if (preparada_) return JaPreparada();
    preparada_ = true;
    lista_propria_ = true;
    titulo_ = titulo;
    campoChavePrimaria = "CODIGO";
    adicionaCampo(QStringLiteral("Código"), QStringLiteral("CODIGO"), 50);
    adicionaCampo(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 650);
    foco_ = 1;
    resultado_ = ResultadoDaLista(lista);
    return ExecutaPesquisa("", "", false, nullptr);
}

Status PesquisaGeral::ExecutaPesquisa(std::string_view tag, std::string_view filtro,
                                      bool qryCarregado, sql::Query* dataset) {
    if (!(lista_propria_ && dataset == nullptr)) {
        FechaResultado();
        if (dataset == nullptr)
            return Status::InvalidArgument(
                "A pesquisa não tem origem de dados: nenhuma consulta foi informada.");
        if (!qryCarregado) dataset->SetSql(InstrucaoPesquisa(tag, filtro));
        if (!dataset->active()) ZV_RETURN_IF_ERROR(dataset->Open());
        if (qryCarregado) {
            resultado_ = std::make_unique<sql::ResultSet>(*dataset->result());
        } else {
            // The statement is the dialog's own: its rows move into the
            // result list instead of being copied (a large table would
            // otherwise be held twice), and the dataset is closed.
            resultado_ = std::make_unique<sql::ResultSet>(std::move(*dataset->result()));
            dataset->Close();
        }
    }
    MapeiaColunas();
    SetLinhaAtual(static_cast<long>(QuantidadeLinhas()) - 1);
    return Status::OK();
}

void PesquisaGeral::FechaResultado() {
    resultado_.reset();
    indices_.clear();
    linha_ = -1;
}

void PesquisaGeral::MapeiaColunas() {
    indices_.clear();
    if (!resultado_) return;
    for (const ColunaPesquisa& c : colunas_)
        indices_.push_back(resultado_->ColumnIndex(c.campo.toStdString()));
}

QVariant PesquisaGeral::Valor(size_t linha, size_t coluna) const {
    if (!resultado_ || coluna >= indices_.size() || indices_[coluna] < 0 ||
        linha >= resultado_->RowCount())
        return {};
    resultado_->Seek(linha);
    return VarianteCelula(resultado_->CellAt(static_cast<size_t>(indices_[coluna])));
}

std::vector<QVariant> PesquisaGeral::ValoresGrade() const {
    std::vector<QVariant> v;
    if (!resultado_) return v;
    const size_t n = resultado_->RowCount();
    v.reserve(n * colunas_.size());
    for (size_t r = 0; r < n; ++r) {
        resultado_->Seek(r);
        for (int i : indices_)
            v.push_back(i < 0 ? QVariant()
                              : VarianteCelula(resultado_->CellAt(static_cast<size_t>(i))));
    }
    if (linha_ >= 0) resultado_->Seek(static_cast<size_t>(linha_));
    return v;
}

QString PesquisaGeral::FormatoColuna(size_t coluna) const {
    if (!resultado_ || coluna >= indices_.size() || indices_[coluna] < 0) return {};
    const sql::ResultColumn& c = resultado_->columns()[static_cast<size_t>(indices_[coluna])];
    if (c.type != sql::SqlType::kNumber || c.decimals <= 0) return {};
    return QStringLiteral("#,##0.") + QString(c.decimals, QLatin1Char('0'));
}

void PesquisaGeral::SetLinhaAtual(long linha) {
    linha_ = linha >= 0 && static_cast<size_t>(linha) < QuantidadeLinhas() ? linha : -1;
    if (linha_ >= 0) resultado_->Seek(static_cast<size_t>(linha_));
}

Status PesquisaGeral::RetornaChavePesquisa(std::string* out) const {
    if (!resultado_ || campoChavePrimaria.empty() || !Confirma || linha_ < 0) {
        out->clear();
        return Status::OK();
    }
    resultado_->Seek(static_cast<size_t>(linha_));
    return JuntaChave(
        campoChavePrimaria,
        [this](const std::string& coluna, std::string* v) { return resultado_->AsText(coluna, v); },
        out);
}

}  // namespace zv
