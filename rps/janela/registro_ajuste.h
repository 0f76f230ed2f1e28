// The adjustment window in the running program: the main window's "Ajuste
// no RPS" action creates a TFrmExcNFS from the run's values, the
// cancellation starts the program's NFS-e transmitter, and the list's
// double-click prints through the printing window (TFrmNotasServicos).
#pragma once

class QWidget;

namespace zv {

// Wires the adjustment window's print into the printing window. Call once,
// before the first adjustment window is created.
void RegistraAjusteRps();

// A new adjustment window for the run's values, as the main window's
// "Ajuste no RPS" action opens it (the program wires it into the main window
// at start).
QWidget* CriaJanelaAjusteRps();

}  // namespace zv
