// krvtool_artwork: renders the tool's pictures from the SVG templates, once per language, at 1x and 2x.
//
// krvtool_artwork SOURCE_DIR OUT_DIR reads SOURCE_DIR/images.txt and
// words.txt and writes OUT_DIR/<language>/<name>.png and <name>@2x.png for
// the languages zh and en.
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

bool render(const QByteArray& svg, const QString& path, int scale)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: krvtool_artwork SOURCE_DIR OUT_DIR\n");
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

    for (int lang = 0; lang < kLanguages.size(); ++lang) {
        out.mkpath(kLanguages[lang]);
        for (const QString& line : images) {
            const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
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
            const QString name = fields.value(0);
            const QString base = out.filePath(kLanguages[lang] + "/" + name.chopped(4));
            if (!ok || svg.contains("{{") || !render(svg.toUtf8(), base + ".png", 1) ||
                !render(svg.toUtf8(), base + "@2x.png", 2)) {
                std::fprintf(stderr, "cannot make %s (%s)\n", qPrintable(name), qPrintable(kLanguages[lang]));
                return 1;
            }
        }
    }
    return 0;
}
