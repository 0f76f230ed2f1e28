// The suite's windows are drawn in Tahoma. Where Tahoma is not installed,
// a font of close width stands in, so texts fit the fixed widths of panels
// and labels instead of the wider default sans font.
#pragma once

namespace zv {

// Registers the stand-ins (call once, after the application object exists).
void SubstituiFonteTahoma();

}  // namespace zv
