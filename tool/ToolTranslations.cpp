// Choosing the tool's catalogue by locale.
#include "ToolTranslations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void install_translations(QApplication& app)
{
    const QLocale locale;
    if (locale.language() != QLocale::Chinese) {
        auto* tool = new QTranslator(&app);
        if (tool->load(QStringLiteral(":/i18n/KRVTool_en.qm")))
            app.installTranslator(tool);
    }
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}
