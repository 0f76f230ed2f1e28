// The print models and the prompt that stores the chosen one.
//
// The [RPS] MODELO setting holds the number or the name of a model; both
// mean the same model. A stored value designates model k when, without the
// blanks at both ends, it is the number k, or when, with the letters a to z
// turned to upper case (accented letters stay as typed), it is the name of
// model k.
#pragma once

#include <string>

#include "data/util/status.h"

namespace zv {

class IniFile;
class MessageBoxes;

inline constexpr int kModelosImpressao = 6;

// The name of model `numero` (1..6), e.g. "LASER"; empty for other numbers.
const char* NomeModelo(int numero);

// The model `valor` designates, 1..6, or 0 when none.
int ModeloDesignado(const std::string& valor);

// Only the letters a to z turned to upper case.
std::string MaiusculasAZ(const std::string& texto);

// The prompt's title and text (seven lines, each separated by "\n\r").
extern const char* const kTituloConfiguracao;
extern const char* const kPerguntaModelo;

// The print-model prompt: asks with the stored [RPS] MODELO as default
// until an answer designates a model (Cancel answers the default; an empty
// or unknown answer asks again), then writes the answer exactly as typed to
// [RPS] MODELO and returns it in *modelo. A failed write is returned and
// *modelo is left as it was.
Status PerguntaModeloImpressao(IniFile* ini, MessageBoxes* boxes, std::string* modelo);

}  // namespace zv
