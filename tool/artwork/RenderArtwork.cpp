// krvtool_artwork: renders the tool's pictures from the SVG templates, once per language, at 1x and 2x.
//
// krvtool_artwork SOURCE_DIR OUT_DIR reads SOURCE_DIR/images.txt and
// words.txt and writes OUT_DIR/<language>/<name>.png and <name>@2x.png for
// the languages zh and en.
//
// krvtool_artwork SOURCE_DIR OUT_DIR --icon IMAGE ICON_NAME SIZE... writes
// the picture IMAGE of images.txt (a square one, in English) as the desktop
// icon theme wants it: OUT_DIR/hicolor/<SIZE>x<SIZE>/apps/ICON_NAME.png for
// each size and the filled-in template as
// OUT_DIR/hicolor/scalable/apps/ICON_NAME.svg.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

const QStringList kLanguages = {"zh", "en"};

QString read_text(const QString& path, bool& ok)
{
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(f.readAll()) : QString();
}

// Lines that are not empty and not comments.
QStringList content_lines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            lines << line;
    return lines;
}

// Renders the picture at scale times its own size, or at size x size pixels
// when size is given.
bool render(const QByteArray& svg, const QString& path, int scale, int size = 0)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(size > 0 ? QSize(size, size) : renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    return image.save(path, "PNG");
}

// The SVG text of one images.txt line in language lang: the template with
// every {{KEY}} filled in. ok turns false when a part cannot be read.
QString fill_template(const QDir& source, const QStringList& fields, const QHash<QString, QStringList>& words,
                      int lang, bool& ok)
{
    QString svg = read_text(source.filePath(fields.value(1)), ok);
    for (int i = 2; ok && i < fields.size(); ++i) {
        const QString key = fields[i].section('=', 0, 0);
        QString value = fields[i].section('=', 1);
        if (key == "ICON") {
            value = read_text(source.filePath("icons/" + value + ".svg"), ok);
        } else if (value.startsWith('@')) {
            ok = words.contains(value.mid(1));
            value = words.value(value.mid(1)).value(lang).toHtmlEscaped();
        }
        svg.replace("{{" + key + "}}", value);
    }
    if (svg.contains("{{"))
        ok = false;
    return svg;
}

// The application icon at the icon theme's sizes and as scalable SVG.
int write_icon(const QDir& source, const QDir& out, const QStringList& images,
               const QHash<QString, QStringList>& words, const QStringList& args)
{
    const QString image = args.value(0);
    const QString iconName = args.value(1);
    QStringList fields;
    for (const QString& line : images)
        if (line.section(' ', 0, 0) == image)
            fields = line.split(' ', Qt::SkipEmptyParts);
    bool ok = !fields.isEmpty() && !iconName.isEmpty() && args.size() > 2;
    const QString svg = ok ? fill_template(source, fields, words, kLanguages.indexOf("en"), ok) : QString();
    for (int i = 2; ok && i < args.size(); ++i) {
        const int size = args[i].toInt(&ok);
        const QString dir = QString("hicolor/%1x%1/apps").arg(size);
        ok = ok && size > 0 && out.mkpath(dir) && render(svg.toUtf8(), out.filePath(dir + "/" + iconName + ".png"), 1, size);
    }
    if (ok) {
        QFile scalable(out.filePath("hicolor/scalable/apps/" + iconName + ".svg"));
        ok = out.mkpath("hicolor/scalable/apps") && scalable.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             scalable.write(svg.toUtf8()) == svg.toUtf8().size();
    }
    if (!ok) {
        std::fprintf(stderr, "cannot make the icon %s from %s\n", qPrintable(iconName), qPrintable(image));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool iconMode = argc > 3 && std::strcmp(argv[3], "--icon") == 0;
    if (argc != 3 && !iconMode) {
        std::fprintf(stderr, "usage: krvtool_artwork SOURCE_DIR OUT_DIR [--icon IMAGE ICON_NAME SIZE...]\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    bool ok = true;

    QHash<QString, QStringList> words;  // key -> one text per language
    for (const QString& line : content_lines(read_text(source.filePath("words.txt"), ok))) {
        QStringList fields = line.split('\t');
        if (fields.size() != 1 + kLanguages.size()) {
            std::fprintf(stderr, "words.txt: bad line: %s\n", qPrintable(line));
            return 1;
        }
        words.insert(fields.takeFirst(), fields);
    }
    const QStringList images = content_lines(read_text(source.filePath("images.txt"), ok));
    if (!ok) {
        std::fprintf(stderr, "cannot read the artwork sources in %s\n", argv[1]);
        return 1;
    }
    if (iconMode) {
        QStringList args;
        for (int i = 4; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return write_icon(source, out, images, words, args);
    }

    for (int lang = 0; lang < kLanguages.size(); ++lang) {
        out.mkpath(kLanguages[lang]);
        for (const QString& line : images) {
            const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
            const QString svg = fill_template(source, fields, words, lang, ok);
            const QString name = fields.value(0);
            const QString base = out.filePath(kLanguages[lang] + "/" + name.chopped(4));
            if (!ok || !render(svg.toUtf8(), base + ".png", 1) ||
                !render(svg.toUtf8(), base + "@2x.png", 2)) {
                std::fprintf(stderr, "cannot make %s (%s)\n", qPrintable(name), qPrintable(kLanguages[lang]));
                return 1;
            }
        }
    }
    return 0;
}
