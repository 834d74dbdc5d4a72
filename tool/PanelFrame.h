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

// The panels still to be filled: switches, audit logs.
class SecurityFuncSettingUI : public PanelFrame {
    Q_OBJECT
public:
    explicit SecurityFuncSettingUI(QWidget* parent)
        : PanelFrame(parent, "SecurityFuncSettingUI", ":/image/SecurityUI.png") {}
};
class AuditorMgnUI : public PanelFrame {
    Q_OBJECT
public:
    explicit AuditorMgnUI(QWidget* parent) : PanelFrame(parent, "AuditorMgnUI", ":/image/AuditorDailyMgnUI.png") {}
};
