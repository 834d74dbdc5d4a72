// Reading and writing a selection window's panel index.
#include "PanelIndexFile.h"

#include <QFile>

int read_panel_index(const QString& path, int highest)
{
    if (path.isEmpty())
        return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    char byte = 0;
    if (f.read(&byte, 1) != 1)
        return 0;
    // The byte is read through unsigned char, so values above 127 come out as 128 to 255 rather
    // than negative; byte 0xC8 gives 200, which is then clamped to highest if larger.
    const int index = static_cast<unsigned char>(byte);
    return index > highest ? highest : index;
}

void write_panel_index(const QString& path, int index)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Only the low 8 bits are kept: an index of 258 is stored as 2.
    const char byte = static_cast<char>(index);
    f.write(&byte, 1);
}
