#include "dialogs/fontes.h"

#include <QFont>
#include <QStringList>

namespace zv {

void SubstituiFonteTahoma() {
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans Condensed")});
}

}  // namespace zv
