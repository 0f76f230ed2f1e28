// A grid of character cells and the rules for writing a boxed field into
// it: line, column, width, height, alignment; text wraps at the box width
// (at blanks when it can) and is cut at the box height.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zv::matricial {

enum class Alinhamento { kEsquerda, kCentro, kDireita };

// "1.234,50": "." between thousands, "," and two decimals.
QString FormataN(double v);

// The lines of `texto` in a box `largura` wide: line breaks are kept, each
// paragraph is broken at the last blank that fits (or cut at the width
// when a word is longer than the box).
QStringList QuebraLinhas(const QString& texto, int largura);

class Grade {
public:
    Grade(int colunas, int linhas);

    int colunas() const { return colunas_; }
    int linhas() const { return static_cast<int>(celulas_.size()); }

    // Writes `texto` in the box whose top-left cell is (linha, coluna);
    // cells outside the grid are dropped. Returns the lines the text needs
    // (before cutting at `altura`).
    int Escreve(int linha, int coluna, int largura, int altura, Alinhamento al, const QString& texto);
    // Writes `texto` cell by cell, left to right and line by line, without
    // looking for blanks; the rest of the box is filled with `enchimento`.
    void EscrevePreenchido(int linha, int coluna, int largura, int altura, const QString& texto,
                           QChar enchimento);

    // Line `i`, exactly colunas() characters.
    const QString& Linha(int i) const { return celulas_[i]; }
    const std::vector<QString>& Linhas() const { return celulas_; }

private:
    void Poe(int linha, int coluna, const QString& s);

    int colunas_;
    std::vector<QString> celulas_;
};

}  // namespace zv::matricial
