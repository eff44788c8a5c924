/*
 * Makes Spanish of Spain the default locale, then loads Qt's own "qtbase" translation from Qt's
 * translations folder and hands it to the application. If the load fails it leaves a trace, frees
 * the translator and returns null.
 */
#include "gui/app/SpanishTranslations.h"

#include "core/shared/Trace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tessaly {

QTranslator* installSpanishTranslations(QCoreApplication& application) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // Set before the load, so dates and numbers are Spanish even without a translation.
    QLocale::setDefault(spanish);
    // Owned by the application: translations stay installed while it runs.
    auto* translator = new QTranslator(&application);
    if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        trace(QStringLiteral("no Spanish translation of Qt in %1: Qt's own texts stay in English")
                  .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace tessaly
