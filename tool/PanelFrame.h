// PanelFrame: a 800 x 618 panel of a selection window, painted with its background picture.
#pragma once

#include <QPixmap>
#include <QWidget>

// The base of every panel: frameless child, hidden at first, fixed size,
// named by its class so windows and tests find it.
class PanelFrame : public QWidget {
    Q_OBJECT
public:
    PanelFrame(QWidget* parent, const char* objectName, const QString& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
};
