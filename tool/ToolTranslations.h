// The tool's translations: Chinese is the source language; other locales load the tool's catalogue.
#pragma once

class QApplication;

// Loads the catalogue of the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG as
// Qt reads them): none for Chinese, English for every other locale, plus
// Qt's own texts of the locale. Pictures with words follow: the English set
// for every locale that is not Chinese.
void install_translations(QApplication& app);
