// The continuous forms as pages for the preview and PDF, and their
// registration with the print action.
#pragma once

#include <vector>

#include "printing/matricial/formularios.h"
#include "printing/report/report_document.h"

namespace zv::matricial {

// One page per form, each grid line in a monospaced font at the form's
// character pitch (condensed, 17 characters per inch) and line spacing, so
// the page looks as the form comes out of the printer.
report::Document DocumentoGrade(const std::vector<Formulario>& formularios, int modelo);

// Makes the print action lay models 2 to 6 out as continuous forms.
void RegistraFormulariosMatriciais();

}  // namespace zv::matricial
