#include "printing/matricial/documento_grade.h"

#include "printing/impressao_notas.h"

namespace zv::matricial {

namespace {

constexpr double kColunaMm = 25.4 / 17;  // condensed print
constexpr double kMargemMm = 5;

// 1/8 inch between lines where the start sequence sets it, 1/6 otherwise.
double AlturaLinhaMm(int modelo) { return (modelo == 4 || modelo == 6) ? 25.4 / 6 : 25.4 / 8; }

}  // namespace

report::Document DocumentoGrade(const std::vector<Formulario>& formularios, int modelo) {
    report::Document doc;
    const double altura = AlturaLinhaMm(modelo);
    for (const Formulario& f : formularios) {
        int colunas = 0;
        for (const QString& l : f.linhas) colunas = std::max(colunas, static_cast<int>(l.size()));
        report::DocumentPage pagina;
        pagina.width_mm = 2 * kMargemMm + colunas * kColunaMm;
        pagina.height_mm = 2 * kMargemMm + static_cast<double>(f.linhas.size()) * altura;
        report::PageItem texto;
        texto.kind = report::PageItem::Kind::kText;
        texto.rect = QRectF(kMargemMm, kMargemMm, colunas * kColunaMm,
                            static_cast<double>(f.linhas.size()) * altura);
        texto.color = Qt::black;
        texto.font.family = QStringLiteral("Liberation Mono");
        // A monospaced glyph is 0.6 em wide: the em that gives the pitch.
        texto.font.size_pt = kColunaMm / 0.6 / 25.4 * 72;
        texto.line_height_mm = altura;
        for (const QString& l : f.linhas) texto.lines << l;
        pagina.items.push_back(std::move(texto));
        doc.pages.push_back(std::move(pagina));
    }
    return doc;
}

void RegistraFormulariosMatriciais() {
    RegistraFormularios([](sql::ResultSet* linhas, int modelo, TabelaCaracteres tabela,
                           FormulariosImpressos* out) {
        ImpressaoMatricial impressao;
        ZV_RETURN_IF_ERROR(ImprimeMatricial(linhas, modelo, tabela, &impressao));
        out->imagem = DocumentoGrade(impressao.formularios, modelo);
        out->prn = std::move(impressao.prn);
        out->texto = std::move(impressao.texto);
        return Status::OK();
    });
}

}  // namespace zv::matricial
