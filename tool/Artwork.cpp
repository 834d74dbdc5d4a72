// Loading a picture in the screen's scale.
#include "Artwork.h"

#include <QGuiApplication>

static void init_artwork()
{
    // Outside any namespace, as the resource's initialiser is.
    Q_INIT_RESOURCE(artwork);
}

void load_artwork_resources()
{
    static const bool done = (init_artwork(), true);
    (void)done;
}

QPixmap artwork(const QString& path)
{
    load_artwork_resources();
    if (qApp && qApp->devicePixelRatio() >= 2.0 && path.endsWith(".png")) {
        QPixmap twice(path.chopped(4) + "@2x.png");
        if (!twice.isNull()) {
            twice.setDevicePixelRatio(2.0);
            return twice;
        }
    }
    return QPixmap(path);
}
