// The two laser documents of the printing window, as report layouts:
//
//   PaginaRpsLaser   Page1 of the laser report (frxrprtImpLaser): the RPS
//                    document of print model 1, rows of IBQRelNotaServico,
//                    one RPS per page group, header repeated on following
//                    pages, the cancellation mark StatusNota over each page.
//   LayoutEspelho    the mirror of the continuous form (frxLaserEspelho),
//                    rows of IBQFormContinuo.
//
// Report values they need: EMPRESA, CNPJ, ENDERECO, CIDADE, UF, INSMUN
// (both) and StatusNota (RPS document).
#pragma once

#include <QString>

#include "printing/report/report_layout.h"

namespace zv {

// cpfCnpjTomador: 14 characters as 99.999.999/9999-99, otherwise as
// 999.999.999-99 (characters missing from a short text are left out).
QString cpfCnpjTomador(const QString& documento);
// Always 99.999.999/9999-99.
QString FormataCnpj(const QString& cnpj);

// " C  A  N  C  E  L  A  D  A" for a cancelled RPS (nf_can "S"), else "".
QString StatusNota(const QString& nf_can);

// The cut line of the receipt stub: groups of two to five dashes, one blank
// between groups, as many groups as fit `largura_mm` in `fonte`.
QString LinhaDeCorte(double largura_mm, const report::FontSpec& fonte);

report::PageDef PaginaRpsLaser();
report::ReportLayout LayoutEspelho();

}  // namespace zv
