// PesquisaGeral: the search dialog's state and logic without a window — the
// preset template, the source statement, the result list, the grid's
// columns, the focused row and the key text. TfrmPesquisaGeral
// (utiPesquisaGeral.h) is the thin window over it.
//
// Life of one search: created (Confirma false) -> one preset applied
// (columns added, result list open on its last row) -> shown -> the window
// sets the focused row and, on a confirmation, Confirma -> key read. A
// PesquisaGeral serves one search.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/sql/query.h"
#include "data/util/status.h"
#include "dialogs/pesquisa/catalogo_pesquisa.h"
#include "dialogs/pesquisa/listas_codigos.h"

namespace zv {

struct ColunaPesquisa {
    QString titulo;
    QString campo;  // result column, any case
    int largura = 0;
};

class PesquisaGeral {
public:
    // True only once the user confirmed a row; nothing resets it.
    bool Confirma = false;
    // The key column, or several separated by ";" ("codigo_nf;serie_nf").
    std::string campoChavePrimaria;

    // Window caption ("Pesquisa" until a preset sets its own).
    const QString& Titulo() const { return titulo_; }

    // Appends one grid column: caption, bound result column (matched
    // without regard to case), width in pixels.
    void adicionaCampo(const QString& tituloCampo, const QString& Nomecampo, int largura);
    const std::vector<ColunaPesquisa>& Colunas() const { return colunas_; }
    // The column whose filter cell takes the cursor when the window shows.
    int ColunaFoco() const { return foco_; }

    // The preset template with a row of the catalogue: caption, key,
    // columns, focus, then ExecutaPesquisa with the preset's tag, `filtro`,
    // and qryCarregado when the preset passes it on (false otherwise).
    // Failures of the source are returned; columns and caption are set
    // before it runs. A PesquisaGeral takes one preset: a second one is
    // refused (InvalidArgument), changing nothing.
    Status AplicaPreset(const PresetPesquisa& preset, bool qryCarregado, sql::Query* query,
                        std::string_view filtro);
    // A built-in code list: caption, key CODIGO, columns "Código" (50) and
    // "Descrição" (650), focus 1, the rows filled here (no source).
    Status AplicaLista(const QString& titulo, const std::vector<CodigoLista>& lista);

    // Prepares and opens the source and fills the result list, which ends
    // on its last row:
    //   - qryCarregado false with a dataset: its statement is replaced by
    //     the tag's (instrucao_pesquisa.h) with the filter and it is opened;
    //     its rows then move into the result list and it is closed;
    //   - qryCarregado true: the dataset is taken as it stands (opened
    //     when closed, its statement untouched) and its rows are copied;
    //   - no dataset: a list filled by its preset keeps its rows; otherwise
    //     InvalidArgument (there is no source).
    // Errors of the engine (unknown table or column, syntax) come back as
    // they are; the result list is then closed.
    Status ExecutaPesquisa(std::string_view tag, std::string_view filtro, bool qryCarregado,
                           sql::Query* dataset);

    // The result list: open or not, rows, and a cell of a grid column
    // (empty when the result lacks the bound column).
    bool ResultadoAberto() const { return resultado_ != nullptr; }
    void FechaResultado();
    size_t QuantidadeLinhas() const { return resultado_ ? resultado_->RowCount() : 0; }
    const sql::ResultSet* Resultado() const { return resultado_.get(); }
    QVariant Valor(size_t linha, size_t coluna) const;
    // Every row's grid values, row after row (Colunas().size() each).
    std::vector<QVariant> ValoresGrade() const;
    // The display format of a grid column (money and quantities with their
    // decimals, codes and counts as they are).
    QString FormatoColuna(size_t coluna) const;

    // The current row of the result list (the row the grid focuses); -1
    // when none (an empty result, or every row filtered out).
    long LinhaAtual() const { return linha_; }
    void SetLinhaAtual(long linha);

    // The key text of the current row (instrucao_pesquisa.h JuntaChave):
    // empty when the result list is closed, the key is empty, nothing was
    // confirmed, or there is no current row. NotFound naming the column
    // when the result lacks a key column; *out is then untouched.
    Status RetornaChavePesquisa(std::string* out) const;

private:
    void MapeiaColunas();

    QString titulo_ = QStringLiteral("Pesquisa");
    std::vector<ColunaPesquisa> colunas_;
    int foco_ = 0;
    std::unique_ptr<sql::ResultSet> resultado_;
    std::vector<int> indices_;    // result column of each grid column, -1 when missing
    bool lista_propria_ = false;  // filled by its preset, not by a source
    bool preparada_ = false;      // a preset was applied
    long linha_ = -1;
};

}  // namespace zv
