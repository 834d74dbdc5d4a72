// The common frame of the panels.
#include "PanelFrame.h"

#include "Artwork.h"

#include <QPainter>

// The background is loaded once here; paintEvent draws it unscaled at the top-left, so a smaller
// picture does not fill the 800 x 618 panel.
PanelFrame::PanelFrame(QWidget* parent, const char* objectName, const QString& background)
    : QWidget(parent, Qt::FramelessWindowHint), m_background(artwork(background))
{
    setObjectName(objectName);
    setFixedSize(800, 618);
    hide();
}

void PanelFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}
