#include "printing/matricial/grade.h"

#include <cmath>
#include <cstdlib>

namespace zv::matricial {

QString FormataN(double v) {
    long long centavos = std::llround(v * 100.0);
    bool negativo = centavos < 0;
    centavos = std::llabs(centavos);
    QString inteiro = QString::number(centavos / 100);
    QString com_pontos;
    for (int i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0) com_pontos += '.';
        com_pontos += inteiro[i];
    }
    return (negativo ? "-" : "") + com_pontos + "," + QString::number(centavos % 100).rightJustified(2, '0');
}

QStringList QuebraLinhas(const QString& texto, int largura) {
    QStringList out;
    if (largura <= 0) return out;
    QString t = texto;
    t.remove('\r');
    const QStringList paragrafos = t.split('\n');
    for (QString resto : paragrafos) {
        while (resto.size() > largura) {
            int espaco = resto.lastIndexOf(' ', largura);
            if (espaco > 0) {
                QString linha = resto.left(espaco);
                while (linha.endsWith(' ')) linha.chop(1);
                out << linha;
                resto = resto.mid(espaco + 1);
                while (resto.startsWith(' ')) resto.remove(0, 1);
            } else {
                out << resto.left(largura);
                resto = resto.mid(largura);
            }
        }
        out << resto;
    }
    return out;
}

Grade::Grade(int colunas, int linhas) : colunas_(colunas), celulas_(linhas, QString(colunas, ' ')) {}

void Grade::Poe(int linha, int coluna, const QString& s) {
    if (linha < 0 || linha >= linhas()) return;
    for (int i = 0; i < s.size(); ++i) {
        int c = coluna + i;
        if (c >= 0 && c < colunas_) celulas_[linha][c] = s[i];
    }
}

int Grade::Escreve(int linha, int coluna, int largura, int altura, Alinhamento al, const QString& texto) {
    const QStringList linhas_texto = QuebraLinhas(texto, largura);
    for (int k = 0; k < linhas_texto.size() && k < altura; ++k) {
        QString s = linhas_texto[k];
        int desloc = 0;
        if (al != Alinhamento::kEsquerda) {
            s = s.trimmed();
            int livre = largura - static_cast<int>(s.size());
            desloc = al == Alinhamento::kDireita ? livre : livre / 2;
            if (desloc < 0) desloc = 0;
        }
        Poe(linha + k, coluna + desloc, s.left(largura));
    }
    return static_cast<int>(linhas_texto.size());
}

void Grade::EscrevePreenchido(int linha, int coluna, int largura, int altura, const QString& texto,
                              QChar enchimento) {
    if (largura <= 0 || altura <= 0) return;
    QString s = texto.left(largura * altura);
    s = s.leftJustified(largura * altura, enchimento);
    for (int k = 0; k < altura; ++k) Poe(linha + k, coluna, s.mid(k * largura, largura));
}

}  // namespace zv::matricial
