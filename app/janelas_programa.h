// The program's windows wired together at start: the layers below the
// application provide the printing window, the adjustment window and the
// command-line print; the main window only knows how to open what is
// registered with it.
#pragma once

namespace zv {

// Registers the listing layouts, the continuous forms, the adjustment
// window's print, the main window's two ribbon windows and the print of
// the print-and-end start. Call once, before the main window is created.
void RegistraJanelasPrograma();

}  // namespace zv
