// The switch's question, state and animation.
#include "SwitchControl.h"

#include "OpenClose.h"
#include "Prompter.h"

#include <QApplication>
#include <QMouseEvent>

SwitchControl::SwitchControl(QWidget* parent, int function) : QWidget(parent), m_function(function)
{
    // Each 10 ms tick moves the thumb by 1 px.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &SwitchControl::onTimeout);
}

QSize SwitchControl::minimumSizeHint() const
{
    // Twice the height plus margin wide, the height plus two margins tall: 15 and 3 give 36 by 21.
    return QSize(2 * (m_height + m_margin), m_height + 2 * m_margin);
}

double SwitchControl::thumbEnd() const
{
    // The off end uses integer division (15 / 2 = 7); with width 36 the on end is 36 - 15 + 1 =
    // 22.
    return m_toggled ? width() - m_height + 1 : m_height / 2;
}

void SwitchControl::setToggle(bool toggled)
{
    m_toggled = toggled;
    m_timer.start();
}

void SwitchControl::setToggleNow(bool toggled)
{
    m_toggled = toggled;
    m_pending = None;
    m_timer.stop();
    m_x = thumbEnd();
    update();
}

void SwitchControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Closing the question box could otherwise quit the application when it is the last visible
    // window; the saved setting is restored after the box closes.
    const bool quit = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    OpenClose question(this);
    question.move(event->globalPosition().toPoint());
    const int choice = prompter().exec(&question);
    QApplication::setQuitOnLastWindowClosed(quit);
    // Any other choice leaves the switch unchanged and emits nothing.
    if (choice != 1 && choice != 2)
        return;
    const bool on = choice == 1;
    setToggle(on);
    m_pending = on ? Open : Close;
    emit toggled(on);
}

void SwitchControl::onTimeout()
{
    const double end = width() - m_height + 1;
    // With width 36, moving from 7 to 22 takes 15 ticks, about 150 ms.
    if (m_toggled && m_x < end)
        m_x = std::min(m_x + 1, end);
    else if (!m_toggled && m_x > m_height / 2)
        m_x = std::max(m_x - 1, double(m_height / 2));
    update();
    if (m_toggled ? m_x < end : m_x > m_height / 2)
        return;
    m_timer.stop();
    // The pending command is cleared before emitting, so it is sent once per animation.
    const Pending done = m_pending;
    m_pending = None;
    if (done == Open)
        emit OpenCommand();
    else if (done == Close)
        emit CloseCommand();
}

void SwitchControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize puts the thumb at the off end whatever the state is.
    m_x = m_height / 2;
}
