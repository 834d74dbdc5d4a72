// Choosing the tool's catalogue and pictures by locale.
#include "ToolTranslations.h"

#include "Artwork.h"
#include "ToolCatalogue.h"

#include <QApplication>

void install_translations(QApplication& app)
{
    load_artwork_resources();
    install_catalogue(app);
}
