// The adjustment window in the running program: the main window's "Ajuste
// no RPS" action creates a TFrmExcNFS from the run's values, the
// cancellation starts the program's NFS-e transmitter, and the list's
// double-click prints through the printing window (TFrmNotasServicos).
#pragma once

namespace zv {

// Call once, before the main window is created.
void RegistraAjusteRps();

}  // namespace zv
