#include "printing/matricial/formularios.h"

#include <functional>
#include <map>
#include <string>

#include "data/sql/result/result_set.h"
#include "data/util/date.h"
#include "printing/impressao_notas.h"
#include "printing/matricial/grade.h"

namespace zv::matricial {
namespace {

// One row of the statement, read once: texts (UTF-8, dates as dd/MM/yyyy)
// and numbers by upper-case column name.
struct Linha {
    std::map<QString, QString> texto;
    std::map<QString, double> numero;

    QString T(const char* c) const {
        auto it = texto.find(QString::fromLatin1(c).toUpper());
        return it == texto.end() ? QString() : it->second;
    }
    double N(const char* c) const {
        auto it = numero.find(QString::fromLatin1(c).toUpper());
        return it == numero.end() ? 0.0 : it->second;
    }
};

Status LeLinha(sql::ResultSet* rows, Linha* out) {
    const auto& cols = rows->columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        const QString nome = QString::fromStdString(cols[i].name).toUpper();
        if (out->texto.count(nome)) continue;  // the first of equal names
        const sql::Cell& cell = rows->CellAt(i);
        if (cols[i].type == sql::SqlType::kDate || cell.type == sql::SqlType::kDate) {
            Date d;
            Status s = rows->AsDate(cols[i].name, &d);
            out->texto[nome] = s.ok() ? QString::fromStdString(d.ToBr()) : QString();
            continue;
        }
        const QString texto = QString::fromStdString(rows->TextOf(i, cell));
        out->texto[nome] = texto;
        if (cell.type == sql::SqlType::kNumber) {
            out->numero[nome] = cell.number;
        } else {
            bool ok = false;
            double v = texto.trimmed().toDouble(&ok);
            if (ok) out->numero[nome] = v;
        }
    }
    return Status::OK();
}

// What a field prints: the form's RPS (its first row) or, for a service
// field, the service line; `servicos` are the form's service lines.
struct Contexto {
    const Linha* linha = nullptr;
    const std::vector<const Linha*>* servicos = nullptr;
};
using Fonte = std::function<QString(const Contexto&)>;

enum class Modo { kNormal, kPreenchido, kCresce, kCorta };

struct Campo {
    int linha, coluna, largura, altura;
    Alinhamento al;
    Fonte fonte;
    Modo modo = Modo::kNormal;
};

struct Modelo {
    TamanhoFormulario tamanho;
    bool linha_unica = false;  // every service line takes exactly one line
    std::vector<Campo> formulario;
    std::vector<Campo> servico;
};

constexpr auto E = Alinhamento::kEsquerda;
constexpr auto C = Alinhamento::kCentro;
constexpr auto D = Alinhamento::kDireita;

Fonte T(const char* c) {
    return [c](const Contexto& x) { return x.linha->T(c); };
}
Fonte N(const char* c) {
    return [c](const Contexto& x) { return FormataN(x.linha->N(c)); };
}
Fonte NZ(const char* c) {  // blank when zero
    return [c](const Contexto& x) {
        double v = x.linha->N(c);
        return FormataN(v) == "0,00" || FormataN(v) == "-0,00" ? QString() : FormataN(v);
    };
}
Fonte Fixo(const char* s) {
    return [s](const Contexto&) { return QString::fromUtf8(s); };
}
Fonte Natureza() {
    return [](const Contexto& x) { return x.linha->T("CODIGO_TM") + " - " + x.linha->T("DESC_TM"); };
}
Fonte Bonificacao() {
    return [](const Contexto& x) {
        return x.linha->T("SOMA_FAT").trimmed() == "B" ? QStringLiteral("BONIFICACAO") : QString();
    };
}
Fonte Extenso() {
    return [](const Contexto& x) { return x.linha->T("VR_EXTENSO") + " "; };
}
Fonte Descricao() {
    return [](const Contexto& x) {
        QString s = x.linha->T("DESCRICAO") + " " + x.linha->T("compl");
        while (s.endsWith(' ')) s.chop(1);
        return s;
    };
}
double SomaIrrf(const Contexto& x) {
    double s = 0;
    for (const Linha* l : *x.servicos) s += l->N("vl_irrf");
    return s;
}
// a × 100 ÷ b in format N, with `sufixo`; blank when b is zero.
QString Taxa(double a, double b, const char* sufixo) {
    if (b == 0) return QString();
    return FormataN(a * 100.0 / b) + QString::fromLatin1(sufixo);
}

std::vector<Campo> Parcelas(const int colunas[], int n, const int larguras[]) {
    std::vector<Campo> out;
    static const char* const kDup[] = {"DUP1", "DUP2", "DUP3", "DUP4", "DUP5"};
    for (int i = 0; i < n; ++i) out.push_back({16, colunas[i], larguras[i], 2, C, T(kDup[i])});
    return out;
}

void Junta(std::vector<Campo>* a, std::vector<Campo> b) { a->insert(a->end(), b.begin(), b.end()); }

Modelo Modelo2() {
    Modelo m;
    m.tamanho = {139, 88, 24, 32};
    m.formulario = {
        {1, 117, 9, 1, E, T("CODIGO_NF")},
        {6, 0, 42, 1, E, Natureza()},
        {6, 44, 10, 1, E, T("CFOP")},
        {9, 0, 78, 1, E, T("NOME_CLI")},
        {9, 81, 26, 1, E, T("CNPJ_CPF")},
        {9, 116, 11, 1, C, T("DATA_NF")},
        {11, 0, 64, 1, E, T("END_CLI")},
        {11, 66, 16, 1, E, T("BAIRRO_CLI")},
        {11, 96, 15, 1, E, T("CEP_CLI")},
        {11, 116, 11, 1, C, T("DT_SAI")},
        {13, 0, 49, 1, E, T("CIDADE_CLI")},
        {13, 51, 23, 1, E, T("FONE_FAX")},
        {13, 75, 3, 1, E, T("ESTADO_CLI")},
        {13, 81, 29, 1, E, T("INSEST_CLI")},
        {17, 41, 16, 1, E, Bonificacao()},
        {19, 19, 107, 3, E, Extenso(), Modo::kPreenchido},
        {56, 19, 49, 1, E, Fixo("DESCONTOS CONCEDIDO")},
        {56, 106, 21, 1, D, N("VR_DESC")},
        {58, 0, 22, 1, D, NZ("VR_SERVICO")},
        {58, 25, 20, 1, D, NZ("VR_REFORMA")},
        {58, 51, 17, 1, D, NZ("VR_OUTROS")},
        {58, 112, 15, 1, D, N("VRTOTAL_NF")},
        {68, 0, 68, 9, E, T("OBSadd")},
        {81, 117, 9, 1, E, T("CODIGO_NF")},
    };
    const int cols[] = {19, 41, 63, 86, 107}, largs[] = {20, 20, 20, 20, 19};
    Junta(&m.formulario, Parcelas(cols, 5, largs));
    m.servico = {
        {0, 0, 7, 1, E, T("CODITEM")},
        {0, 10, 59, 1, E, Descricao(), Modo::kCresce},
        {0, 71, 5, 1, C, T("UNIDADE")},
        {0, 78, 6, 1, D, N("QTDE")},
        {0, 89, 9, 1, D, N("VALOR")},
        {0, 114, 13, 1, D, N("VR_TOTAL")},
    };
    return m;
}

Modelo Modelo3() {
    Modelo m;
    m.tamanho = {139, 88, 31, 20};
    m.formulario = {
        {1, 117, 9, 1, E, T("CODIGO_NF")},
        {1, 84, 2, 1, E, Fixo("X")},
        {6, 0, 42, 1, E, Natureza()},
        {6, 44, 10, 1, E, T("CFOP")},
        {9, 0, 80, 1, E, T("NOME_CLI")},
        {9, 81, 26, 1, E, T("CNPJ_CPF")},
        {9, 116, 11, 1, C, T("DATA_NF")},
        {11, 0, 64, 1, E, T("END_CLI")},
        {11, 66, 16, 1, E, T("BAIRRO_CLI")},
        {11, 96, 15, 1, E, T("CEP_CLI")},
        {11, 116, 11, 1, C, T("DT_SAI")},
        {13, 0, 49, 1, E, T("CIDADE_CLI")},
        {13, 51, 23, 1, E, T("FONE_FAX")},
        {13, 76, 3, 1, E, T("ESTADO_CLI")},
        {13, 81, 29, 1, E, T("INSEST_CLI")},
        {17, 41, 16, 1, E, Bonificacao()},
        {19, 19, 107, 2, E, Extenso(), Modo::kPreenchido},
        {51, 19, 49, 1, E, Fixo("DESCONTOS")},
        {51, 106, 21, 1, D, N("VR_DESC")},
        {53, 0, 22, 1, D, NZ("VR_SERVICO")},
        {53, 26, 12, 1, D, NZ("VR_REFORMA")},
        {53, 51, 17, 1, D, NZ("VR_OUTROS")},
        {53, 73, 14, 1, D, NZ("BASECAL_NF")},
        {53, 88, 11, 1, D, NZ("VRISS_NF")},
        {53, 112, 15, 1, D, N("VRTOTAL_NF")},
        {58, 114, 10, 1, D, N("VRTOTAL_NF")},
        {68, 0, 64, 9, E, T("OBSadd")},
        {81, 118, 9, 1, E, T("CODIGO_NF")},
    };
    for (int linha : {56, 58})
        for (int coluna : {7, 44, 70, 101}) m.formulario.push_back({linha, coluna, 6, 1, D, Fixo("0.00")});
    const int cols[] = {19, 41, 63, 86, 107}, largs[] = {20, 20, 20, 20, 19};
    Junta(&m.formulario, Parcelas(cols, 5, largs));
    m.servico = {
        {0, 0, 8, 1, D, T("CODITEM")},
        {0, 12, 56, 1, E, Descricao(), Modo::kCresce},
        {0, 72, 5, 1, C, T("UNIDADE")},
        {0, 78, 6, 1, D, N("QTDE")},
        {0, 90, 9, 1, D, N("VALOR")},
        {0, 114, 13, 1, D, N("VR_TOTAL")},
    };
    return m;
}

Modelo Modelo4() {
    Modelo m;
    m.tamanho = {122, 50, 22, 13};
    m.formulario = {
        {2, 23, 45, 1, E, Fixo("BORRACHARIA TORVENA")},
        {10, 8, 75, 1, E, T("NOME_CLI")},
        {13, 8, 26, 1, E, T("CNPJ_CPF")},
        {8, 99, 11, 1, C, T("DATA_NF")},
        {11, 8, 60, 1, E, T("END_CLI")},
        {11, 69, 16, 1, E, T("BAIRRO_CLI")},
        {11, 92, 20, 1, E, [](const Contexto& x) { return "CEP.: " + x.linha->T("CEP_CLI"); }},
        {12, 8, 45, 1, E, T("CIDADE_CLI")},
        {12, 54, 23, 1, E, T("FONE_FAX")},
        {12, 113, 3, 1, E, T("ESTADO_CLI")},
        {13, 80, 29, 1, E, T("INSEST_CLI")},
        {17, 42, 16, 1, E, Bonificacao()},
        {18, 19, 100, 2, E, Extenso(), Modo::kPreenchido},
        {35, 15, 49, 1, E, Fixo("DESCONTOS CONCEDIDO")},
        {35, 92, 21, 1, D, N("VR_DESC")},
        {38, 91, 22, 1, D, NZ("VR_SERVICO")},
        {40, 26, 11, 1, D, NZ("VRISS_NF")},
        {40, 14, 8, 1, D,
         [](const Contexto& x) {
             QString t = Taxa(x.linha->N("VRISS_NF"), x.linha->N("VR_SERVICO"), "");
             return t == "0,00" || t == "-0,00" ? QString() : t;
         }},
        {40, 98, 15, 1, D, N("VRTOTAL_NF")},
    };
    const int cols[] = {20, 42, 64, 87}, largs[] = {20, 20, 20, 20};
    Junta(&m.formulario, Parcelas(cols, 4, largs));
    m.servico = {
        {0, 0, 6, 1, D, T("CODITEM")},
        {0, 9, 59, 1, E, Descricao(), Modo::kCresce},
        {0, 69, 5, 1, C, T("UNIDADE")},
        {0, 74, 6, 1, D, N("QTDE")},
        {0, 86, 9, 1, D, N("VALOR")},
        {0, 105, 13, 1, D, N("VR_TOTAL")},
    };
    return m;
}

Modelo Modelo5() {
    Modelo m;
    m.tamanho = {133, 88, 24, 39};
    m.formulario = {
        {1, 118, 9, 1, E, T("CODIGO_NF")},
        {9, 1, 80, 1, E, T("NOME_CLI")},
        {9, 82, 26, 1, E, T("CNPJ_CPF")},
        {9, 117, 11, 1, C, T("DATA_NF")},
        {11, 1, 64, 1, E, T("END_CLI")},
        {11, 67, 16, 1, E, T("BAIRRO_CLI")},
        {11, 97, 15, 1, E, T("CEP_CLI")},
        {13, 1, 49, 1, E, T("CIDADE_CLI")},
        {13, 52, 23, 1, E, T("FONE_FAX")},
        {13, 77, 3, 1, E, T("ESTADO_CLI")},
        {13, 82, 29, 1, E, T("INSEST_CLI")},
        {17, 42, 16, 1, E, Bonificacao()},
        {19, 20, 107, 2, E, Extenso(), Modo::kPreenchido},
        {63, 19, 49, 1, E, Fixo("DESCONTOS")},
        {63, 106, 21, 1, D, N("VR_DESC")},
        {65, 8, 14, 1, D, NZ("BASECAL_NF")},
        {65, 56, 11, 1, D, NZ("VRISS_NF")},
        {65, 112, 15, 1, D, N("VRTOTAL_NF")},
        {68, 1, 111, 9, E, T("OBSadd")},
        {81, 119, 9, 1, E, T("CODIGO_NF")},
    };
    const int cols[] = {20, 42, 64, 87, 108}, largs[] = {20, 20, 20, 20, 19};
    Junta(&m.formulario, Parcelas(cols, 5, largs));
    m.servico = {
        {0, 0, 8, 1, D, T("CODITEM")},
        {0, 9, 62, 1, E, Descricao(), Modo::kCresce},
        {0, 72, 5, 1, C, T("UNIDADE")},
        {0, 78, 6, 1, D, N("QTDE")},
        {0, 90, 9, 1, D, N("VALOR")},
        {0, 114, 13, 1, D, N("VR_TOTAL")},
    };
    return m;
}

Modelo Modelo6() {
    Modelo m;
    m.tamanho = {139, 36, 11, 8};
    m.linha_unica = true;
    m.formulario = {
        {1, 108, 10, 1, E, T("CODIGO_NF")},
        {5, 8, 42, 1, E, T("NOME_CLI")},
        {8, 8, 21, 1, E, T("CNPJ_CPF")},
        {4, 84, 11, 1, E, T("DATA_NF")},
        {6, 8, 46, 1, E, T("END_CLI")},
        {7, 8, 22, 1, E, T("BAIRRO_CLI")},
        {6, 113, 14, 1, E, T("CEP_CLI")},
        {7, 77, 22, 1, E, T("CIDADE_CLI")},
        {7, 126, 3, 1, E, T("ESTADO_CLI")},
        {8, 83, 13, 1, E, T("INSEST_CLI")},
        {25, 102, 11, 1, D, N("VR_SERVICO")},
        {23, 120, 10, 1, D, N("VRISS_NF")},
        {23, 102, 10, 1, D,
         [](const Contexto& x) { return Taxa(x.linha->N("VRISS_NF"), x.linha->N("VRTOTAL_NF"), " %"); }},
        {21, 120, 10, 1, D, [](const Contexto& x) { return FormataN(SomaIrrf(x)); }},
        {21, 102, 10, 1, D,
         [](const Contexto& x) { return Taxa(SomaIrrf(x), x.linha->N("VRTOTAL_NF"), " %"); }},
        {25, 120, 10, 1, D, N("VRTOTAL_NF")},
        {23, 2, 83, 4, E, T("OBS")},
        {30, 112, 10, 1, C, T("CODIGO_NF")},
    };
    m.servico = {
        {0, 9, 94, 1, E,
         [](const Contexto& x) {
             return x.linha->T("CODITEM").trimmed() + "  -  " + x.linha->T("DESCRICAO").trimmed();
         },
         Modo::kCorta},
        {0, 1, 5, 1, E, N("QTDE")},
        {0, 104, 9, 1, D, N("VALOR")},
        {0, 117, 10, 1, D, N("VR_TOTAL")},
    };
    return m;
}

bool PegaModelo(int modelo, Modelo* out) {
    switch (modelo) {
        case 2: *out = Modelo2(); return true;
        case 3: *out = Modelo3(); return true;
        case 4: *out = Modelo4(); return true;
        case 5: *out = Modelo5(); return true;
        case 6: *out = Modelo6(); return true;
        default: return false;
    }
}

// Grid coordinates: the printable area starts after a one-line, one-column
// margin.
void EscreveCampo(const Campo& c, int linha_base, int altura, const Contexto& x, Grade* g) {
    const QString texto = c.fonte(x);
    if (c.modo == Modo::kCorta)  // one line, cut at the width
        g->Escreve(linha_base + c.linha + 1, c.coluna + 1, c.largura, 1, c.al,
                   texto.section('\n', 0, 0).left(c.largura));
    else if (c.modo == Modo::kPreenchido)
        g->EscrevePreenchido(linha_base + c.linha + 1, c.coluna + 1, c.largura, altura, texto, '#');
    else
        g->Escreve(linha_base + c.linha + 1, c.coluna + 1, c.largura, altura, c.al, texto);
}

// Lines a service line takes on the form.
int AlturaServico(const Modelo& m, const Linha& l) {
    if (m.linha_unica) return 1;
    int h = 1;
    Contexto x{&l, nullptr};
    for (const Campo& c : m.servico)
        if (c.modo == Modo::kCresce) h = std::max<int>(h, QuebraLinhas(c.fonte(x), c.largura).size());
    return std::min(h, m.tamanho.linhas_servico);
}

class Montador {
public:
    Montador(const Modelo& m, std::vector<Formulario>* out) : m_(m), out_(out) {}

    void Rps(const std::vector<Linha>& linhas) {
        size_t i = 0;
        do {
            Grade g(m_.tamanho.colunas, m_.tamanho.linhas);
            std::vector<const Linha*> servicos;
            int pos = 0;
            while (i < linhas.size()) {
                int h = AlturaServico(m_, linhas[i]);
                if (pos > 0 && pos + h > m_.tamanho.linhas_servico) break;
                Contexto x{&linhas[i], &servicos};
                for (const Campo& c : m_.servico)
                    EscreveCampo(c, m_.tamanho.primeira_linha_servico + pos,
                                 c.modo == Modo::kCresce ? h : c.altura, x, &g);
                servicos.push_back(&linhas[i]);
                pos += h;
                ++i;
            }
            Contexto x{&linhas.front(), &servicos};
            for (const Campo& c : m_.formulario) EscreveCampo(c, 0, c.altura, x, &g);
            out_->push_back({linhas.front().T("CODIGO_NF"), g.Linhas()});
        } while (i < linhas.size());
    }

private:
    const Modelo& m_;
    std::vector<Formulario>* out_;
};

}  // namespace

bool ModeloMatricial(int modelo) { return modelo >= 2 && modelo <= 6; }

TamanhoFormulario Tamanho(int modelo) {
    Modelo m;
    return PegaModelo(modelo, &m) ? m.tamanho : TamanhoFormulario{};
}

Status MontaFormularios(sql::ResultSet* rows, int modelo, std::vector<Formulario>* out) {
    out->clear();
    Modelo m;
    if (!PegaModelo(modelo, &m))
        return Status::InvalidArgument("modelo " + std::to_string(modelo) + " não é matricial");
    Montador montador(m, out);
    std::vector<Linha> rps;
    QString reg_atual;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        Linha l;
        ZV_RETURN_IF_ERROR(LeLinha(rows, &l));
        const QString reg = l.T("NO_REG");
        if (!rps.empty() && reg != reg_atual) {
            montador.Rps(rps);
            rps.clear();
        }
        reg_atual = reg;
        rps.push_back(std::move(l));
    }
    if (!rps.empty()) montador.Rps(rps);
    rows->First();
    return Status::OK();
}

QByteArray BytesImpressora(int modelo, const std::vector<Formulario>& formularios,
                           TabelaCaracteres tabela) {
    QByteArray out = SequenciaInicial(modelo) + SelecaoTabela(tabela);
    for (const Formulario& f : formularios) {
        int ultima = static_cast<int>(f.linhas.size()) - 1;
        while (ultima >= 0 && f.linhas[ultima].trimmed().isEmpty()) --ultima;
        for (int i = 0; i <= ultima; ++i) {
            QString linha = f.linhas[i];
            while (linha.endsWith(' ')) linha.chop(1);
            out.append(CodificaTabela(linha, tabela));
            out.append("\r\n");
        }
        out.append('\f');
    }
    return out;
}

QByteArray TextoGrade(const std::vector<Formulario>& formularios) {
    QString out;
    for (const Formulario& f : formularios) {
        const int largura = f.linhas.empty() ? 0 : static_cast<int>(f.linhas.front().size());
        const QString moldura = "+" + QString(largura, '-') + "+\n";
        out += moldura;
        for (const QString& l : f.linhas) out += "|" + l + "|\n";
        out += moldura;
    }
    return out.toUtf8();
}

Status ImprimeMatricial(sql::ResultSet* rows, int modelo, TabelaCaracteres tabela,
                        ImpressaoMatricial* out) {
    ZV_RETURN_IF_ERROR(MontaFormularios(rows, modelo, &out->formularios));
    out->prn = BytesImpressora(modelo, out->formularios, tabela);
    out->texto = TextoGrade(out->formularios);
    return Status::OK();
}

}  // namespace zv::matricial
