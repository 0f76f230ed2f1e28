#include "dialogs/idioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zv {

QStringList PastasTraducaoQt() {
    const QString programa = QCoreApplication::applicationDirPath();
    return {QDir(programa).filePath(QStringLiteral("translations")), programa,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool InstalaPortugues(QCoreApplication* app) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const QString& pasta : PastasTraducaoQt()) {
        // The exact file: QTranslator would otherwise fall back from
        // qtbase_pt_BR to qtbase_pt (European Portuguese) or qtbase.
        const QString arquivo = QDir(pasta).filePath(CatalogoTraducaoQt() + QStringLiteral(".qm"));
        if (!QFileInfo::exists(arquivo)) continue;
        auto* traducao = new QTranslator(app);
        if (traducao->load(arquivo)) return app->installTranslator(traducao);
        delete traducao;
    }
    return false;
}

}  // namespace zv
