#include "printing/layouts_rps.h"

#include "printing/report/report_engine.h"
#include "printing/report/report_text.h"

namespace zv {

using report::Band;
using report::Box;
using report::Format;
using report::Frame;
using report::HAlign;

namespace {

Box Texto(double x, double y, double w, double h, const QString& text, double pt, bool bold = false,
          HAlign align = HAlign::kLeft) {
    Box b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.text = text;
    b.font.size_pt = pt;
    b.font.bold = bold;
    b.halign = align;
    return b;
}

Box Moldura(double x, double y, double w, double h, Frame f) {
    Box b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.frame = f;
    return b;
}

Box Arredondado(double x, double y, double w, double h) {
    Box b = Moldura(x, y, w, h, Frame{});
    b.kind = Box::Kind::kRoundedRect;
    b.frame.width_mm = 0.2;
    return b;
}

Box Linha(double x, double y, double w, double h) {
    Box b;
    b.kind = Box::Kind::kLine;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.frame.width_mm = 0.2;
    return b;
}

// A caption right-aligned at x + w that may run to the left of its box.
Box Rotulo(double x, double y, double w, const char* text) {
    Box b = Texto(x, y, w, 5, text, 10, true, HAlign::kRight);
    b.word_wrap = false;
    return b;
}

Frame Lados(bool l, bool t, bool r, bool b) { return Frame{l, t, r, b}; }

QString Pedaco(const QString& s, int de, int n) { return s.mid(de - 1, n); }

}  // namespace

QString cpfCnpjTomador(const QString& documento) {
    const QString d = documento;
    if (d.size() == 14)
        return Pedaco(d, 1, 2) + "." + Pedaco(d, 3, 3) + "." + Pedaco(d, 6, 3) + "/" + Pedaco(d, 9, 4) + "-" +
               Pedaco(d, 13, 2);
    return Pedaco(d, 1, 3) + "." + Pedaco(d, 4, 3) + "." + Pedaco(d, 7, 3) + "-" + Pedaco(d, 10, 2);
}

QString FormataCnpj(const QString& c) {
    return Pedaco(c, 1, 2) + "." + Pedaco(c, 3, 3) + "." + Pedaco(c, 6, 3) + "/" + Pedaco(c, 9, 4) + "-" +
           Pedaco(c, 13, 2);
}

QString LinhaDeCorte(double largura_mm, const report::FontSpec& fonte) {
    static const int grupos[] = {2, 3, 4, 5, 3, 2, 5, 4};
    QString linha;
    for (int i = 0;; ++i) {
        const QString grupo = QString(grupos[i % 8], QLatin1Char('-'));
        const QString maior = linha.isEmpty() ? grupo : linha + QLatin1Char(' ') + grupo;
        if (report::TextWidthMm(maior, fonte) > largura_mm) break;
        linha = maior;
    }
    return linha;
}

QString StatusNota(const QString& nf_can) {
    return nf_can == QLatin1String("S") ? QStringLiteral(" C  A  N  C  E  L  A  D  A") : QString();
}

report::PageDef PaginaRpsLaser() {
    report::PageDef page;
    page.name = QStringLiteral("Page1");

    // RPS header, 100.5 mm.
    Band h;
    h.height_mm = 100.5;
    auto& b = h.boxes;
    b.push_back(Arredondado(1, 1, 151, 8));
    b.push_back(Texto(2, 1.5, 144, 8,
                      "RECEBEMOS DE [#VALUE:EMPRESA] OS SERVIÇOS CONSTANTES NO RPS INDICADO ABAIXO. EMISSÃO "
                      "[#TODAY], DESTINÁTARIO [NOME_CLI].",
                      8, true));
    b.push_back(Arredondado(152, 1, 37.5, 18));
    b.push_back(Texto(151.5, 2, 38, 10, "Número do RPS\n(Recibo Provisório de Serviços)\n[NO_REG]", 7, true,
                      HAlign::kCenter));
    Box numero = Texto(155, 12.5, 32, 6, "RPS : [NO_REG]", 9, true);
    numero.word_wrap = false;
    b.push_back(numero);
    b.push_back(Arredondado(1, 9, 35, 10));
    b.push_back(Texto(3, 9, 29, 4, "Data de Recebimento", 8, false, HAlign::kCenter));
    b.push_back(Texto(7.5, 13.5, 22, 5, "     /        /          ", 8));
    b.push_back(Arredondado(36, 9, 116, 10));
    b.push_back(Texto(37.5, 9, 52, 5, "Identificação e assinatura do recebedor", 8, false, HAlign::kCenter));
    {
        // Groups of two to five dashes, as many as the width holds, measured
        // in the box's font so that the line runs from edge to edge.
        Box corte = Texto(0, 18.5, 190, 3, QString(), 6, true, HAlign::kCenter);
        corte.word_wrap = false;
        corte.compute = [largura = corte.w - 2 * corte.padding_mm,
                         fonte = corte.font](const report::BoxContext&) {
            return LinhaDeCorte(largura, fonte);
        };
        b.push_back(corte);
    }
    b.push_back(Moldura(0, 20.5, 190, 75, Lados(true, true, true, false)));
    b.push_back(Texto(1, 22, 149, 5,
                      "Prefeitura Municipal de [#VALUE:CIDADE]   Secretaria Municipal de Finanças", 10, false,
                      HAlign::kCenter));
    b.push_back(Texto(0.5, 27, 149.5, 7, "RECIBO PROVISÓRIO DE SERVIÇOS  -  RPS", 14, true, HAlign::kCenter));
    {
        Box rps = Texto(150, 22, 40.5, 6.5, "RPS: [NO_REG]", 10, true, HAlign::kCenter);
        rps.frame = Lados(true, true, false, true);
        b.push_back(rps);
        Box data = Texto(150, 28.5, 39, 6.5, "[#TODAY]", 10, false, HAlign::kCenter);
        data.frame = Lados(true, false, false, false);
        b.push_back(data);
    }
    b.push_back(Linha(2, 35, 188, 0));
    {
        Box prestador = Texto(0, 34.5, 15, 22.5, "PRESTADOR \nDE \nSERVIÇOS", 10, true, HAlign::kCenter);
        prestador.rotation_deg = 90;
        prestador.valign = report::VAlign::kCenter;
        prestador.frame = Lados(false, true, true, true);
        b.push_back(prestador);
    }
    const char* rot_prestador[] = {"Razão Social :", "CNPJ :", "Endereço :", "Municipio :"};
    for (int i = 0; i < 4; ++i) b.push_back(Rotulo(16, 36 + 5 * i, 24, rot_prestador[i]));
    b.push_back(Texto(41, 36, 149, 5, "[#VALUE:EMPRESA]", 10, true));
    {
        Box cnpj = Texto(41, 41, 69, 5, "", 10, true);
        cnpj.compute = [](const report::BoxContext& c) { return FormataCnpj(c.Value("CNPJ").ToString()); };
        b.push_back(cnpj);
    }
    {
        Box im = Texto(111, 41, 36, 5, "Inscrição Mobiliária :", 10, true);
        im.word_wrap = false;
        b.push_back(im);
    }
    b.push_back(Texto(148, 41, 42, 5, "[#VALUE:INSMUN]", 10, true));
    b.push_back(Texto(41.5, 46.5, 149, 5, "[#VALUE:ENDERECO]", 10, true));
    b.push_back(Texto(41, 51, 97, 5, "[#VALUE:CIDADE]", 10, true));
    b.push_back(Texto(139, 51, 8, 5, "UF :", 10, true));
    b.push_back(Texto(148, 51, 9, 5, "[#VALUE:UF]", 10, true));
    b.push_back(Linha(2, 57.5, 188, 0));
    {
        Box tomador = Texto(0, 58, 15.5, 20, "TOMADOR \nDE \nSERVIÇOS", 10, true, HAlign::kCenter);
        tomador.rotation_deg = 90;
        tomador.valign = report::VAlign::kCenter;
        tomador.frame = Lados(false, false, true, true);
        b.push_back(tomador);
    }
    const char* rot_tomador[] = {"Razão Social :", "CNPJ \\ CPF :", "Endereço :", "Municipio :"};
    for (int i = 0; i < 4; ++i)
        b.push_back(Rotulo(16.5, 58 + 5 * i, 24, rot_tomador[i]));
    b.push_back(Texto(41, 58, 99, 5, "[NOME_CLI]", 10, true));
    b.push_back(Texto(141, 58, 47, 5, "Telefone : [FONE_CLI]", 10, true));
    {
        Box doc = Texto(41, 63, 49, 5, "", 10, true);
        doc.compute = [](const report::BoxContext& c) { return cpfCnpjTomador(c.Field("CGC_CLI").ToString()); };
        b.push_back(doc);
    }
    b.push_back(Texto(41, 68, 147, 5, "[END_CLI]  [NRO_CLI],  Bairro : [BAIRRO_CLI]  -  [CEP_CLI]", 10, true));
    b.push_back(Texto(41, 73, 55, 5, "[CIDADE_CLI]", 10, true));
    b.push_back(Texto(96, 73, 8, 5, "UF :", 10, true));
    b.push_back(Texto(105, 73, 10, 5, "[ESTADO_CLI]", 10, true));
    b.push_back(Texto(117, 73, 13, 5, "Email :", 10, true));
    b.push_back(Texto(131, 73, 57, 5, "[EMAIL]", 10, true));
    b.push_back(Moldura(0, 57, 189.5, 20.5, Lados(false, false, false, true)));
    b.push_back(Texto(0, 78, 176, 5, " Condição de Pagamento : [CODIGO_CPG] - [NOME_CPG]", 10, true));
    b.push_back(Texto(0, 83, 22.5, 5, " Duplicatas :", 10, true));
    b.push_back(Texto(23, 83.5, 165, 11.5, "[faturas]", 8));
    {
        Box cab = Moldura(0.5, 95, 189, 4, Frame::All());
        cab.frame.double_line = true;
        b.push_back(cab);
        struct {
            double x, w;
            const char* t;
            HAlign a;
        } cols[] = {{1, 119, "DESCRIÇÃO DO SERVIÇO", HAlign::kCenter},
                    {125, 9, "QTDE", HAlign::kLeft},
                    {134, 17, "VR UNIT", HAlign::kRight},
                    {151, 18, "DESC", HAlign::kRight},
                    {169, 19, "VR TOTAL", HAlign::kRight}};
        for (int i = 0; i < 5; ++i) {
            Box c = Texto(cols[i].x, 95.5, cols[i].w, 3.5, cols[i].t, 8, true, cols[i].a);
            if (i < 4) c.frame = Lados(false, false, true, false);
            b.push_back(c);
        }
    }

    // Service line.
    Band d;
    d.height_mm = 4.5;
    d.odd_row_fill = QColor(166, 202, 240);
    {
        Box moldura = Moldura(1, 0, 188, 4.5, Frame::All());
        moldura.stretch = true;
        d.boxes.push_back(moldura);
        Box desc = Texto(1.5, 0, 119, 4.5, "[CODITEM] - [DESCRICAO] - [COMPL]", 8);
        desc.can_grow = true;
        desc.frame = Lados(false, false, true, false);
        desc.stretch = true;
        d.boxes.push_back(desc);
        struct {
            double x, w;
            const char* t;
        } nums[] = {{121, 10, "[QTDE]"}, {135, 15, "[VALOR]"}, {152, 15, "[DESCONTO]"}, {170, 17, "[VrVendItem]"}};
        for (auto& n : nums) {
            Box v = Texto(n.x, 0, n.w, 4.5, n.t, 8, false, HAlign::kRight);
            v.format = Format::kNumber;
            d.boxes.push_back(v);
        }
        for (double x : {134.0, 151.0, 169.0}) {
            Box l = Linha(x, 0, 0, 4.5);
            l.stretch = true;
            d.boxes.push_back(l);
        }
    }

    // RPS footer, 29 mm.
    Band f;
    f.height_mm = 29;
    f.boxes.push_back(Moldura(0.5, 0, 188, 29, Frame::All()));
    f.boxes.push_back(Texto(98.5, 0.5, 46, 5, "VALOR TOTAL DO RPS = ", 10, true));
    f.boxes.push_back(Texto(145.5, 0.5, 41, 5, "R$ [VRTOTAL_NF|N]", 10, true, HAlign::kRight));
    const char* caixas[] = {"Vr Total Deducões", "Base de Cálculo", "Alíquota", "Valor do ISS"};
    for (int i = 0; i < 4; ++i) {
        Box c = Texto(0.5 + 47 * i, 5.5, 47, 8, caixas[i], 10, false, HAlign::kCenter);
        c.frame = Frame::All();
        f.boxes.push_back(c);
    }
    f.boxes.push_back(Texto(70.5, 14, 45, 4, "INFORMAÇÕES IMPORTANTES", 8, true));
    f.boxes.push_back(Texto(9.5, 18, 170, 7,
                            "Este recibo Provisório de Serviço - RPS não é valido como documento fiscal. O prestador "
                            "do serviço, no prazo de até 5 (Cinco) dias da emissão deste RPS, deverá substituí-lo por "
                            "uma Nota Fiscal de Serviço Eletrônica.",
                            8));
    f.boxes.push_back(
        Texto(9.5, 25, 170, 4, "Recibo Provisório de Serviço REF: NFSe nº [NO_REG] em [DATA_NF|D]", 8, true));

    report::Group rps;
    rps.key = QStringLiteral("[NO_REG]");
    rps.start_new_page = true;
    rps.repeat_header = true;
    rps.header = h;
    rps.footer = f;
    page.groups.push_back(rps);
    page.data = d;

    // Cancellation mark.
    Band o;
    Box marca = Texto(15, -7, 189, 133, "[#VALUE:StatusNota]", 48, true, HAlign::kCenter);
    marca.font.italic = true;
    marca.font.underline = true;
    marca.text_color = QColor(128, 128, 128);
    marca.rotation_deg = 31;
    marca.valign = report::VAlign::kCenter;
    marca.word_wrap = false;
    o.boxes.push_back(marca);
    page.overlay = o;
    return page;
}

report::ReportLayout LayoutEspelho() {
    report::PageDef page;
    page.name = QStringLiteral("Espelho");
    page.margin_left_mm = page.margin_right_mm = 5;
    page.margin_top_mm = page.margin_bottom_mm = 10;

    Band h;
    h.height_mm = 66.5;
    auto& b = h.boxes;
    b.push_back(Moldura(1, 0.5, 198, 64, Frame::All()));
    b.push_back(Texto(158, 0, 39, 9, "     Nota de Serviço\n[CODIGO_NF]", 10, true, HAlign::kCenter));
    b.push_back(Texto(148, 10, 27, 4, "Data Emissão :", 10, true));
    b.push_back(Texto(176, 10, 22, 4, "[DATA_NF|D]", 10));
    b.push_back(Texto(5, 15, 15, 4, "Cliente :", 10, true, HAlign::kRight));
    b.push_back(Texto(21, 15, 123, 4, " [NOME_CLI]", 9));
    b.push_back(Texto(145, 15, 20, 4, "CNPJ/CPF: ", 10, true));
    b.push_back(Texto(166, 15, 32, 4, "[CNPJ_CPF]", 9));
    b.push_back(Texto(1, 20, 19, 4, "Endereço : ", 10, true, HAlign::kRight));
    b.push_back(Texto(21, 20, 86, 4, "[END_CLI]", 9));
    b.push_back(Texto(108, 20, 14, 4, "Bairro :", 10, true));
    b.push_back(Texto(123, 20, 41, 4, " [BAIRRO_CLI]", 9));
    b.push_back(Texto(165, 20, 11, 4, "CEP : ", 10, true));
    b.push_back(Texto(176, 20, 22, 4, "[CEP_CLI]", 9));
    b.push_back(Texto(5, 25, 15, 4, "Cidade : ", 10, true, HAlign::kRight));
    b.push_back(Texto(21, 25, 75, 4, " [CIDADE_CLI]", 9));
    b.push_back(Texto(97, 25, 19, 4, "Fone/Fax : ", 10, true));
    b.push_back(Texto(116, 25, 58, 4, "[FONE_FAX]", 9));
    b.push_back(Texto(175, 25, 8, 4, "UF : ", 10, true));
    b.push_back(Texto(183, 25, 13, 4, "[ESTADO_CLI]", 9, false, HAlign::kCenter));
    b.push_back(Texto(2, 29.5, 25, 5, "Faturas", 12, true));
    const double cx[] = {1, 42, 83, 124, 162}, cw[] = {41, 41, 41, 38, 37};
    const double dx[] = {3, 43, 83, 125, 162}, dw[] = {39, 39, 39, 36, 35};
    const char* letras[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
        Box c = Texto(cx[i], 35, cw[i], 14, letras[i], 12, true, HAlign::kCenter);
        c.frame = Frame::All();
        b.push_back(c);
        b.push_back(Texto(dx[i], 39, dw[i], 9, QStringLiteral("[DUP%1]").arg(i + 1), 9, false,
                          i == 0 ? HAlign::kCenter : HAlign::kLeft));
    }
    {
        Box ext = Texto(2, 49, 189, 16, "[VR_EXTENSO]  ", 9, true);
        ext.fill_to_end = QLatin1Char('#');
        b.push_back(ext);
    }
    page.page_header = h;

    Band cab;
    cab.height_mm = 5;
    struct Col {
        double x, w;
        const char* t;
        HAlign a;
    };
    const Col cols[] = {{1, 106, "    Descrição Serviço", HAlign::kLeft},
                        {107, 8, "UN", HAlign::kCenter},
                        {115, 17, "Qtde", HAlign::kCenter},
                        {132, 23, "Valor", HAlign::kCenter},
                        {155, 44, "Vr Total", HAlign::kCenter}};
    for (const Col& c : cols) {
        Box t = Texto(c.x, 0, c.w, 5, c.t, 10, true, c.a);
        t.frame = Lados(true, true, true, false);
        cab.boxes.push_back(t);
    }

    Band d;
    d.height_mm = 4;
    {
        Box desc = Texto(1, 0, 106, 4, "[CODITEM] - [DESCRICAO] [compl]", 8);
        desc.frame = Frame::All();
        desc.can_grow = true;
        d.boxes.push_back(desc);
        const Col vals[] = {{107, 8, "[UNIDADE]", HAlign::kCenter},
                            {115, 17, "[QTDE]", HAlign::kRight},
                            {132, 23, "[VALOR]", HAlign::kRight},
                            {155, 44, "[VR_TOTAL]", HAlign::kRight}};
        for (const Col& c : vals) {
            Box v = Texto(c.x, 0, c.w, 4, c.t, 8, false, c.a);
            v.frame = Frame::All();
            v.stretch = true;
            if (c.a == HAlign::kRight) v.format = Format::kNumber;
            d.boxes.push_back(v);
        }
    }

    Band fecha;
    fecha.height_mm = 1;
    fecha.boxes.push_back(Linha(1, 0, 198, 0));

    report::Group rps;
    rps.key = QStringLiteral("[CODIGO_NF]");
    rps.start_new_page = true;
    rps.header = cab;
    rps.footer = fecha;
    page.groups.push_back(rps);
    page.data = d;

    Band r;
    r.height_mm = 51;
    r.boxes.push_back(Moldura(1, 0, 198, 50, Frame::All()));
    {
        Box desc = Texto(24, 0, 141, 5, "Desconto", 10, true);
        desc.fill_to_end = QLatin1Char('.');
        r.boxes.push_back(desc);
    }
    r.boxes.push_back(Texto(167, 0, 25, 5, "[#FIRST:VR_DESC|N]", 10, false, HAlign::kRight));
    r.boxes.push_back(Texto(15, 5, 25, 5, "Base Calc ISS", 10, true));
    r.boxes.push_back(Texto(95, 5, 17, 5, "Valor ISS", 10, true));
    r.boxes.push_back(Texto(178, 5, 19, 5, "Valor Nota", 10, true));
    r.boxes.push_back(Texto(13, 10, 25, 5, "[#FIRST:BASECAL_NF|M]", 10, false, HAlign::kRight));
    r.boxes.push_back(Texto(86, 10, 25, 5, "[#FIRST:VRISS_NF|M]", 10, false, HAlign::kRight));
    r.boxes.push_back(Texto(163, 10, 32, 5, "[#FIRST:VRTOTAL_NF|M]", 10, false, HAlign::kRight));
    r.boxes.push_back(Texto(2, 15, 51, 5, "Dados Adicionais", 10, true));
    r.boxes.push_back(Texto(3, 20, 193, 20, "[#FIRST:OBSadd]", 10));
    r.boxes.push_back(Texto(160, 40, 36, 10, "Nota Serviço\n  [#FIRST:CODIGO_NF]", 10, true, HAlign::kCenter));
    page.page_footer = r;

    return report::ReportLayout{{page}};
}

}  // namespace zv
