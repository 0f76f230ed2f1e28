#include "dialogs/alerta_geometria.h"

namespace zv {

namespace {
constexpr int kReservaSemBarra = 20;
}

int AlturaReservadaAlerta(const QRect& screen, const QRect& available) {
    const int reserved = (screen.y() + screen.height()) - (available.y() + available.height());
    return reserved > 0 ? reserved : kReservaSemBarra;
}

GeometriaAlerta CalculaGeometriaAlerta(const QRect& screen, const QRect& available, QSize window) {
    const int reserved = AlturaReservadaAlerta(screen, available);
    GeometriaAlerta g;
    g.left = screen.x() + screen.width() - window.width();
    g.final_top = screen.y() + screen.height() - window.height() - reserved - 1;
    g.start_top = screen.y() + screen.height() + window.height() + reserved;
    g.steps = g.start_top - g.final_top;
    return g;
}

}  // namespace zv
