// The tool's text catalogue for any front of it, windows or command line: Chinese is the source language.
#pragma once

class QCoreApplication;

// Loads the catalogue of the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG as
// Qt reads them): none for Chinese, English for every other locale (the
// catalogue is the resource ":/i18n/KRVTool_en.qm" of the program), plus
// Qt's own texts of the locale.
void install_catalogue(QCoreApplication& app);
