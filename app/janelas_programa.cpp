#include "app/janelas_programa.h"

#include "app/SPrincipal.h"
#include "printing/SrelnotasServicos.h"
#include "printing/matricial/documento_grade.h"
#include "rps/janela/registro_ajuste.h"
#include "sessao/sessao.h"

namespace zv {

void RegistraJanelasPrograma() {
    RegistraNotasServicos();
    matricial::RegistraFormulariosMatriciais();
    RegistraAjusteRps();
    TFrmPrincipal::RegistraJanelaNotasServicos(CriaJanelaNotasServicos);
    TFrmPrincipal::RegistraJanelaAjusteRps(CriaJanelaAjusteRps);
    RegistraImpressaoInicial([](Sessao& sessao) { return ImprimeLinhaComando(sessao); });
}

}  // namespace zv
