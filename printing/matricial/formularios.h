// The RPS on pre-printed continuous forms for dot-matrix printers (print
// models 2 to 6): every field at its line and column of the model's
// character grid, the forms of each RPS, the bytes for the printer and a
// plain-text picture of the grid.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "data/util/status.h"
#include "printing/tabela_caracteres.h"

namespace zv::sql {
class ResultSet;
}

namespace zv::matricial {

// Size of a model's form, margins included (one column left and right, one
// line at the top and bottom around the printable area).
struct TamanhoFormulario {
    int colunas = 0;
    int linhas = 0;
    int primeira_linha_servico = 0;  // line of the printable area
    int linhas_servico = 0;          // service lines per form
};

// False for a model that is not a dot-matrix one (only 2 to 6 are).
bool ModeloMatricial(int modelo);
TamanhoFormulario Tamanho(int modelo);

// One printed form: its lines, margins included, each exactly as wide as
// the form.
struct Formulario {
    QString codigo_nf;  // the RPS it belongs to
    std::vector<QString> linhas;
};

// The forms of all rows of `rows` (rows of the continuous-form statement,
// ordered by RPS record number, with DUP1..DUP5, VR_EXTENSO and OBSadd
// already set). Each RPS starts a new form; a service part that does not
// fit goes on in a further form with header and footer. The cursor of
// `rows` ends on the first row.
Status MontaFormularios(sql::ResultSet* rows, int modelo, std::vector<Formulario>* out);

// The bytes for the printer: the model's start sequence, the selection of
// the character table `tabela`, then each form's lines in that table
// (trailing blanks dropped; see tabela_caracteres.h for characters it
// lacks) ended by CR LF, and a form feed after each form.
QByteArray BytesImpressora(int modelo, const std::vector<Formulario>& formularios,
                           TabelaCaracteres tabela);

// The picture of the grid in UTF-8: every line of every form, full width,
// between two frame lines per form.
QByteArray TextoGrade(const std::vector<Formulario>& formularios);

// The three at once.
struct ImpressaoMatricial {
    std::vector<Formulario> formularios;
    QByteArray prn;    // the .prn contents
    QByteArray texto;  // the .txt contents
};
Status ImprimeMatricial(sql::ResultSet* rows, int modelo, TabelaCaracteres tabela,
                        ImpressaoMatricial* out);

}  // namespace zv::matricial
