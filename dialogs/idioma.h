// The program speaks Brazilian Portuguese whatever the host is set to: the
// texts Qt itself shows (message-box buttons, the print and file dialogs)
// come from Qt's own Portuguese translations, and dates and numbers that
// widgets format follow pt_BR, not the system locale (CI and many servers
// run under the C locale).
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zv {

// Name of Qt's translation catalogue loaded by InstalaPortugues.
inline QString CatalogoTraducaoQt() { return QStringLiteral("qtbase_pt_BR"); }

// Folders searched for the catalogue, in order: "translations" beside the
// program and the program's own folder (where a Windows installation ships
// the .qm files), then Qt's own translations folder (Debian installs it
// from qt6-translations-l10n under /usr/share/qt6/translations).
QStringList PastasTraducaoQt();

// Makes pt_BR the default locale of every widget created afterwards and
// installs Qt's Portuguese translations into `app`. Call once, right after
// the application object exists, before any window is created. Returns
// false (and leaves Qt's built-in English texts) when the catalogue is in
// none of PastasTraducaoQt().
bool InstalaPortugues(QCoreApplication* app);

}  // namespace zv
