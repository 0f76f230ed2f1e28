#include "printing/layouts_listagens.h"

#include "printing/impressao_notas.h"
#include "printing/report/report_engine.h"
#include "printing/report/report_text.h"

namespace zv {

using report::Band;
using report::Box;
using report::Format;
using report::Frame;
using report::HAlign;

namespace {

// The sky blue behind odd rows.
const QColor kAzulCeu(166, 202, 240);

constexpr double kLinha = 5;      // height of every band of rows, headings and totals
constexpr double kDireita = 187;  // right edge of the columns

Box Texto(double x, double y, double w, const QString& text, bool bold = false, HAlign align = HAlign::kLeft) {
    Box b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = kLinha;
    b.text = text;
    b.font.size_pt = 10;
    b.font.bold = bold;
    b.halign = align;
    b.word_wrap = false;
    return b;
}

Box MolduraDupla(double x, double y, double w, double h) {
    Box b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.frame = Frame::All();
    b.frame.double_line = true;
    return b;
}

// A row value that keeps to one line: the first line of the text broken at
// the box's width (the rest is cut, as a fixed-height cell does).
Box Coluna(double x, double w, const QString& campo, HAlign align = HAlign::kLeft) {
    Box b = Texto(x, 0, w, QString(), false, align);
    b.compute = [campo, w, font = b.font, pad = b.padding_mm](const report::BoxContext& c) {
        const QStringList linhas =
            report::BreakLines(c.Field(campo).ToString(), font, w, /*wrap=*/true, 2 * pad);
        return linhas.isEmpty() ? QString() : linhas.first();
    };
    return b;
}

// Where the columns of a variant lie.
struct Colunas {
    struct Col {
        const char* titulo;
        double titulo_x, titulo_w;
        HAlign titulo_a;
        const char* campo;  // nullptr: not in this variant
        double x, w;
        HAlign a;
    };
    Col rps, data, terceira, quarta;
};

Band CabecalhoPagina(const Colunas& c) {
    Band h;
    h.height_mm = 27;
    auto& b = h.boxes;
    b.push_back(MolduraDupla(2, 1, 186, 15));
    b.push_back(Texto(4, 3, 98, QString::fromUtf8("Relatório : Relação de Recibo Provisório de Serviços (RPS)"), true));
    b.push_back(Texto(103, 3, 45, "Data : [#TODAY]", true));
    b.push_back(Texto(150, 3, kDireita - 150, QString::fromUtf8("Pág..: [#PAGE]"), true, HAlign::kRight));
    b.push_back(Texto(4, 10, 182, "Empresa : [#VALUE:EMPRESA]", true));
    b.push_back(MolduraDupla(2, 16, 186, 7));
    for (const Colunas::Col* col : {&c.rps, &c.data, &c.terceira, &c.quarta}) {
        if (!col->campo) continue;
        b.push_back(Texto(col->titulo_x, 17, col->titulo_w, QString::fromUtf8(col->titulo), true, col->titulo_a));
    }
    b.push_back(Texto(176, 17, kDireita - 176, "Total", true, HAlign::kRight));
    return h;
}

Band Linha(const Colunas& c) {
    Band d;
    d.height_mm = kLinha;
    d.odd_row_fill = kAzulCeu;
    // Behind the columns, from the first one to the right edge.
    d.boxes.push_back(Texto(c.rps.x, 0, kDireita - c.rps.x, QString()));
    Box rps = Texto(c.rps.x, 0, c.rps.w, "[no_reg]", false, c.rps.a);
    d.boxes.push_back(rps);
    Box data = Texto(c.data.x, 0, c.data.w, "[data_nf]", false, c.data.a);
    data.format = Format::kDate;
    d.boxes.push_back(data);
    for (const Colunas::Col* col : {&c.terceira, &c.quarta})
        if (col->campo) d.boxes.push_back(Coluna(col->x, col->w, col->campo, col->a));
    Box total = Texto(164, 0, 23, "[vrtotal_nf]", false, HAlign::kRight);
    total.format = Format::kNumber;
    d.boxes.push_back(total);
    return d;
}

report::Group GrupoCancelamento() {
    Band h;
    h.height_mm = kLinha;
    Box titulo = Texto(0, 0, kDireita, QString(), true);
    titulo.compute = [](const report::BoxContext& c) { return TituloCancelamento(c.Field("nf_can").ToString()); };
    h.boxes.push_back(titulo);

    Band f;
    f.height_mm = kLinha;
    Box rotulo = Texto(0, 0, 154, QString(), true, HAlign::kRight);
    rotulo.compute = [](const report::BoxContext& c) {
        return RotuloTotalCancelamento(c.Field("nf_can").ToString());
    };
    f.boxes.push_back(rotulo);
    f.boxes.push_back(Texto(156, 0, 31, "[#SUM:vrtotal_nf|N]", true, HAlign::kRight));

    report::Group g;
    g.key = QStringLiteral("[nf_can]");
    g.header = h;
    g.footer = f;
    return g;
}

// The salesperson or customer block: heading at `x_titulo`, the caption of
// its total ending at `fim_rotulo`, the sum from `x_soma` to the right edge.
report::Group GrupoPessoa(const QString& campo, const QString& titulo, double x_titulo, double fim_rotulo,
                          double x_soma) {
    Band h;
    h.height_mm = kLinha;
    h.boxes.push_back(Texto(x_titulo, 0, kDireita - x_titulo, titulo + " : [" + campo + "]", true));

    Band f;
    f.height_mm = kLinha;
    f.boxes.push_back(Texto(0, 0, fim_rotulo, "Total do [" + campo + "] : R$", true, HAlign::kRight));
    f.boxes.push_back(Texto(x_soma, 0, kDireita - x_soma, "[#SUM:vrtotal_nf|N]", true, HAlign::kRight));

    report::Group g;
    g.key = "[" + campo + "]";
    g.header = h;
    g.footer = f;
    return g;
}

Band TotalGeral() {
    Band s;
    s.height_mm = kLinha;
    s.boxes.push_back(Texto(123, 0, 32, "Total Geral : R$", true, HAlign::kRight));
    s.boxes.push_back(Texto(156, 0, 31, "[#SUM:vrtotal_nf|N]", true, HAlign::kRight));
    return s;
}

report::PageDef Pagina(const char* nome, const Colunas& c) {
    report::PageDef page;
    page.name = QString::fromLatin1(nome);
    page.page_header = CabecalhoPagina(c);
    page.groups.push_back(GrupoCancelamento());
    page.data = Linha(c);
    page.summary = TotalGeral();
    return page;
}

constexpr auto L = HAlign::kLeft;
constexpr auto C = HAlign::kCenter;

}  // namespace

QString TituloCancelamento(const QString& nf_can) {
    return nf_can == QLatin1String("S") ? QStringLiteral("Notas Fiscais Canceladas") : QStringLiteral("Notas Fiscais");
}

QString RotuloTotalCancelamento(const QString& nf_can) {
    return QStringLiteral("Total Geral ") + TituloCancelamento(nf_can) + QStringLiteral(" : R$");
}

report::PageDef PaginaListagemVendedor() {
    const Colunas c{{"Nº RPS", 28, 21, L, "no_reg", 28, 21, L},
                    {"Data", 54, 21, L, "data_nf", 54, 21, L},
                    {"Cliente", 77, 83, L, "cliente", 77, 83, L},
                    {"", 0, 0, L, nullptr, 0, 0, L}};
    report::PageDef page = Pagina("Page2", c);
    page.groups.push_back(GrupoPessoa("vendedor", "Vendedor", 8, 159, 160));
    return page;
}

report::PageDef PaginaListagemCliente() {
    const Colunas c{{"Nº RPS", 31, 21, L, "no_reg", 31, 21, L},
                    {"Data", 56, 21, L, "data_nf", 56, 21, L},
                    {"Vendedor", 80, 80, L, "vendedor", 80, 80, L},
                    {"", 0, 0, L, nullptr, 0, 0, L}};
    report::PageDef page = Pagina("Page3", c);
    page.groups.push_back(GrupoPessoa("cliente", "Cliente", 12, 160, 160));
    return page;
}

report::PageDef PaginaListagemNenhum() {
    const Colunas c{{"Nº RPS", 3, 18, L, "no_reg", 2, 18, L},
                    {"Data", 22, 18, C, "data_nf", 21, 20, C},
                    {"Vendedor", 43, 58, C, "vendedor", 42, 58, C},
                    {"Cliente", 101, 60, L, "cliente", 102, 60, L}};
    return Pagina("Page4", c);
}

report::ReportLayout LayoutListagem(int agrupar) {
    switch (agrupar) {
        case 0:
            return report::ReportLayout{{PaginaListagemVendedor()}};
        case 1:
            return report::ReportLayout{{PaginaListagemCliente()}};
        default:
            return report::ReportLayout{{PaginaListagemNenhum()}};
    }
}

void RegistraLeiautesListagens() {
    RegistraLeiaute("Page2", [] { return LayoutListagem(0); });
    RegistraLeiaute("Page3", [] { return LayoutListagem(1); });
    RegistraLeiaute("Page4", [] { return LayoutListagem(2); });
}

}  // namespace zv
