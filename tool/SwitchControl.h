// SwitchControl: one on/off switch of a security function, with its own function selector and thumb animation.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A left click asks an OpenClose dialog (made for the question, so no window
// outlives it and every question starts unanswered); a choice sets the
// switch, runs the 10 ms thumb animation and, once it ends, emits
// OpenCommand() or CloseCommand() for this switch's own function. The panel
// paints the switch's picture; the widget itself draws nothing.
class SwitchControl : public QWidget {
    Q_OBJECT
public:
    SwitchControl(QWidget* parent, int function);

    int function() const { return m_function; }
    bool isToggled() const { return m_toggled; }
    // Sets the state and starts the animation; no command follows.
    void setToggle(bool toggled);
    // Sets the state with the thumb already at its end: no animation, no command.
    void setToggleNow(bool toggled);
    // True while the thumb moves.
    bool isMoving() const { return m_timer.isActive(); }
    void setBackgroundColor(const QColor& color) { m_background = color; }
    void setCheckedColor(const QColor& color) { m_checked = color; }
    void setDisbaledColor(const QColor& color) { m_disabled = color; }
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

signals:
    void toggled(bool on);
    void OpenCommand();
    void CloseCommand();

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Pending { None, Open, Close };
    double thumbEnd() const;

    int m_function;
    bool m_toggled = true;
    QColor m_background {160, 160, 160};
    QColor m_checked {0, 0, 0};
    QColor m_disabled {160, 160, 160};
    QColor m_thumb {Qt::white};
    int m_height = 15;
    int m_margin = 3;
    double m_radius = 11.0;
    double m_x = 0;
    QTimer m_timer;
    Pending m_pending = None;
};
