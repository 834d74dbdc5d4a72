// Choosing the tool's catalogue by locale.
#include "ToolCatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void install_catalogue(QCoreApplication& app)
{
    const QLocale locale;
    if (locale.language() != QLocale::Chinese) {
        // English texts and, in the windows, the English pictures (the
        // resources of language "en"), also for the C locale.
        QLocale::setDefault(QLocale(QLocale::English));
        auto* tool = new QTranslator(&app);
        if (tool->load(QStringLiteral(":/i18n/KRVTool_en.qm")))
            app.installTranslator(tool);
    }
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}
