// The three listings of the printing window's "Sintético" tab, pages of the
// laser report (frxrprtImpLaser) over the rows of ibqRelSintetico
// (no_reg, data_nf, nf_can, cliente, vendedor, vrtotal_nf), already sorted
// by the cancellation flag, then salesperson or customer, then date:
//
//   Page2   grouped by salesperson ("Vendedor")
//   Page3   grouped by customer ("Cliente")
//   Page4   not grouped ("Nenhum")
//
// A4 portrait, margins 10 mm, Arial 10 pt. Every page starts with the
// report header (title, date, page number, company) and the column
// headings; the rows form one block per cancellation flag ("Notas Fiscais",
// "Notas Fiscais Canceladas") closed by its total, inside it one block per
// salesperson or customer (Page2, Page3) closed by its own total; after the
// last row the grand total of all rows, cancelled ones included.
//
// Report value needed: EMPRESA.
#pragma once

#include <QString>

#include "printing/report/report_layout.h"

namespace zv {

// "Notas Fiscais Canceladas" for the flag "S", "Notas Fiscais" otherwise.
QString TituloCancelamento(const QString& nf_can);
// The caption of a cancellation block's total:
// "Total Geral " + TituloCancelamento(nf_can) + " : R$".
QString RotuloTotalCancelamento(const QString& nf_can);

report::PageDef PaginaListagemVendedor();  // Page2
report::PageDef PaginaListagemCliente();   // Page3
report::PageDef PaginaListagemNenhum();    // Page4

// The listing of a grouping (EstadoNotasServicos::Agrupamento: 0 salesperson,
// 1 customer, 2 none).
report::ReportLayout LayoutListagem(int agrupar);

// Makes "Page2", "Page3" and "Page4" available through LeiauteRegistrado.
void RegistraLeiautesListagens();

}  // namespace zv
