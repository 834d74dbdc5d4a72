// The tool's pictures from its resources, at the screen's scale.
#pragma once

#include <QPixmap>
#include <QString>

// The picture at path (":/image/NAME.png"), its NAME@2x.png twin on a
// screen of scale 2 or more; a null pixmap when there is none.
QPixmap artwork(const QString& path);

// Registers the pictures' resources (they live in a static library, so
// nothing else would pull them in); any number of calls.
void load_artwork_resources();
