// Where the sliding alert starts, where it stops and how many one-pixel
// steps it moves, for a screen and the part of it the desktop leaves free.
#pragma once

#include <QRect>
#include <QSize>

namespace zv {

// Height reserved for the alert under it: the height the desktop keeps at
// the bottom of the screen (the taskbar), or 20 pixels when nothing is kept
// at the bottom (no taskbar, or one along the top or a side).
int AlturaReservadaAlerta(const QRect& screen, const QRect& available);

struct GeometriaAlerta {
    int left = 0;        // flush with the right edge of the screen
    int start_top = 0;   // below the bottom of the screen
    int final_top = 0;   // just above the reserved height
    int steps = 0;       // start_top - final_top, one pixel each
};

// For a window of `window` size (it has no border, so its client size).
// With a 768-pixel screen, a 40-pixel taskbar and a 63-pixel window: start
// 871, 207 steps, rest at 664.
GeometriaAlerta CalculaGeometriaAlerta(const QRect& screen, const QRect& available, QSize window);

}  // namespace zv
