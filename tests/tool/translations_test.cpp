// The English catalogue and picture set chosen by locale; every picture of the manifest present in both languages and both scales.
#include "Artwork.h"
#include "LoginInput.h"
#include "ToolTranslations.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QResource>
#include <QTest>
#include <QTextLayout>

#ifndef ZELTRAK_SOURCE_DIR
#error "ZELTRAK_SOURCE_DIR must name the source tree"
#endif

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void everyPictureExistsPerLanguageAndScale();
    void chineseGlyphsRender();
    void aNonChineseLocaleGetsEnglish();
};

void TranslationsTest::everyPictureExistsPerLanguageAndScale()
{
    // The artwork resources must be registered before any QResource lookup, or every validity
    // check below fails.
    load_artwork_resources();
    QFile manifest(ZELTRAK_SOURCE_DIR "/tool/artwork/images.txt");
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    int pictures = 0;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString name = QString::fromLatin1(line.split(' ').first());
        for (const QString& file : {name, name.chopped(4) + "@2x.png"}) {
            const QResource zh(":/image/" + file, QLocale(QLocale::Chinese));
            const QResource en(":/image/" + file, QLocale(QLocale::English));
            QVERIFY2(zh.isValid() && en.isValid(), qPrintable(file));
        }
        ++pictures;
    }
    // A missing or misread manifest would let the loop pass with nothing checked; the count guards
    // against that.
    QVERIFY(pictures > 20);
    // Pictures with words differ by language.
    QVERIFY(QResource(":/image/login.png", QLocale(QLocale::Chinese)).uncompressedData() !=
            QResource(":/image/login.png", QLocale(QLocale::English)).uncompressedData());
    QCOMPARE(artwork(":/image/login.png").size(), QSize(1000, 618));
}

void TranslationsTest::chineseGlyphsRender()
{
    // A missing CJK font shows as glyph 0 (boxes).
    QTextLayout layout(QString::fromUtf8("安全管理工具登录"), QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Every glyph of every run is checked, because a single index of 0 means the font had no glyph
    // for that character.
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            QVERIFY(glyph != 0);
}

void TranslationsTest::aNonChineseLocaleGetsEnglish()
{
    // Before the French default is set and translations are installed, the message comes back as
    // its Chinese source text.
    QCOMPARE(login_input_error(true, "", ""), QString("请输入用户名"));
    // French is neither Chinese nor English, so the checks below show that English is the fallback
    // catalogue.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    install_translations(*qApp);
    QCOMPARE(login_input_error(true, "", ""), QString("Enter the user name"));
    QCOMPARE(QCoreApplication::translate("FingerprinterToolDialog", "登录"), QString("Log In"));
    // install_translations also switches the default locale to English, not only the catalogue.
    QCOMPARE(QLocale().language(), QLocale::English);
}

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
