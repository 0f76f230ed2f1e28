// The character table of a dot-matrix printer and the text in it.
//
// ESC/P printers start in a PC table (PC437 on Epson's factory settings),
// where the Windows-1252 bytes of the suite's texts print as box-drawing
// characters. A job that chooses its table first prints the Portuguese
// letters right on a printer in its factory state. The table comes from
// [RPS] TABELA_CARACTERES of the suite's INI file:
//
//   PC850 (also blank)  ESC ( t 03 00 01 03 00  PC850 assigned to table 1
//                       ESC t 01                select table 1
//                       ESC 6                   codes 80-9F print as characters
//                       text in PC850
//   PC860               ESC ( t 03 00 01 07 00, ESC t 01, ESC 6; text in PC860
//   PC437               ESC t 01, ESC 6 (table 1 keeps its factory PC437; for
//                       printers without ESC ( t); text in PC437
//   WINDOWS-1252        nothing: the table set on the printer (e.g. ISO Latin 1
//                       on its panel) is left as it is; text in Windows-1252
//
// The selection follows the model's start sequence. A character the table
// lacks prints as its letter without the accent when the table has that
// ("Ã" -> "A" in PC437; letters only), typographic quotes and dashes as
// their plain forms, anything else as "?". Every character of the text
// becomes exactly one byte, so the columns of a form stay where they are.
// Control characters (below 20 hex, 7F and 80-9F as Unicode) and the
// no-break space print as a blank: a stray ESC in a stored text would
// otherwise reach the printer as a command.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace zv {

enum class TabelaCaracteres { kPc850, kPc860, kPc437, kWindows1252 };

// The table named by an [RPS] TABELA_CARACTERES value: blank is PC850;
// names are compared without regard to case or surrounding blanks. False
// for any other value.
bool TabelaDesignada(const std::string& valor, TabelaCaracteres* out);

// The names accepted, for messages and documentation ("PC850, PC860, PC437
// e WINDOWS-1252").
const char* NomesTabelas();

// The bytes that select `tabela` on an ESC/P printer (see the table above).
QByteArray SelecaoTabela(TabelaCaracteres tabela);

// `texto` in `tabela`, one byte per UTF-16 code unit of `texto`.
QByteArray CodificaTabela(const QString& texto, TabelaCaracteres tabela);

}  // namespace zv
