// The security function switches and their commands.
#include "SecurityFuncSettingUI.h"

#include "Artwork.h"
#include "LoginGlobals.h"
#include "Prompter.h"
#include "SecuritySwitches.h"
#include "SwitchControl.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QTableView>

using namespace zeltrak::protocol;

namespace {

// The switches' places, beside the rows of the panel's picture.
constexpr int kSwitchX = 620;
// Switch i goes at kSwitchY[i], 90 pixels apart, in the constructor's order: machine whitelist,
// user whitelist, copy function.
constexpr int kSwitchY[3] = {186, 276, 366};
constexpr int kSwitchWidth = 42;
constexpr int kSwitchHeight = 22;

}  // namespace

SecurityFuncSettingUI::SecurityFuncSettingUI(QWidget* parent)
    : PanelFrame(parent, "SecurityFuncSettingUI", ":/image/SecurityUI.png"),
      m_open(artwork(":/image/SwitchOpen.png")),
      m_close(artwork(":/image/SwitchClose.png"))
{
    // This order decides which switch becomes pDeviceWhitelist, pUserWhitelist and pPrintFunc
    // below.
    const int functions[3] = {kMachineWhitelist, kUserWhitelist, kCopyFunction};
    SwitchControl* made[3];
    for (int i = 0; i < 3; ++i) {
        auto* s = new SwitchControl(this, functions[i]);
        s->setCheckedColor(QColor(0, 0, 0));
        s->setGeometry(kSwitchX, kSwitchY[i], kSwitchWidth, kSwitchHeight);
        // Each switch starts from the held global state; function_state returns a pointer for each
        // of these three functions.
        s->setToggleNow(*function_state(functions[i]) == 1);
        // The panel filters each switch's events to change the cursor on hover.
        s->installEventFilter(this);
        connect(s, &SwitchControl::OpenCommand, this, &SecurityFuncSettingUI::ReceiveOpenCmd);
        connect(s, &SwitchControl::CloseCommand, this, &SecurityFuncSettingUI::ReceiveCloseCmd);
        // Any toggle repaints the panel, because paintEvent draws the switch pictures.
        connect(s, &SwitchControl::toggled, this, qOverload<>(&QWidget::update));
        made[i] = s;
    }
    pDeviceWhitelist = made[0];
    pDeviceWhitelist->setObjectName("pDeviceWhitelist");
    pUserWhitelist = made[1];
    pUserWhitelist->setObjectName("pUserWhitelist");
    pPrintFunc = made[2];
    pPrintFunc->setObjectName("pPrintFunc");

    // Both table views are made disabled and hidden.
    m_userView = new QTableView(this);
    m_userView->setObjectName("UserWhitelistView");
    m_deviceView = new QTableView(this);
    m_deviceView->setObjectName("DeviceWhitelistView");
    for (QTableView* view : {m_userView, m_deviceView}) {
        view->setEnabled(false);
        view->hide();
    }
}

// Searches the three switches in order; any other function number gives null.
SwitchControl* SecurityFuncSettingUI::switchOf(int function) const
{
    for (SwitchControl* s : {pDeviceWhitelist, pUserWhitelist, pPrintFunc})
        if (s->function() == function)
            return s;
    return nullptr;
}

void SecurityFuncSettingUI::ReceiveOpenCmd()
{
    // sender() names the switch that emitted the command, so one slot serves all three; a direct
    // call gives null, which send ignores.
    send(qobject_cast<SwitchControl*>(sender()), 1);
}

void SecurityFuncSettingUI::ReceiveCloseCmd()
{
    send(qobject_cast<SwitchControl*>(sender()), 0);
}

void SecurityFuncSettingUI::send(SwitchControl* control, int state)
{
    if (!control)
        return;
    // With no worker the result is -1, treated like a refusal from the printer.
    const int r = pWork ? switch_security_function(*pWork, gPrinterName, control->function(), state,
                                                   QDateTime::currentDateTime())
                        : -1;
    if (r != 0) {
        // The printer keeps what it had: so does the switch.
        control->setToggleNow(*function_state(control->function()) == 1);
        update();
        prompter().warning(this, tr("安全功能设置"), tr("设置失败，安全功能保持原状"));
        return;
    }
    update();
}

bool SecurityFuncSettingUI::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* s = qobject_cast<SwitchControl*>(watched)) {
        if (event->type() == QEvent::Enter)
            s->setCursor(Qt::PointingHandCursor);
        else if (event->type() == QEvent::Leave)
            s->setCursor(Qt::ArrowCursor);
    }
    // The filter never consumes the event; it only sets the cursor and passes the event on.
    return PanelFrame::eventFilter(watched, event);
}

// The background is drawn first, then each switch's on or off picture scaled into that switch's
// geometry.
void SecurityFuncSettingUI::paintEvent(QPaintEvent* event)
{
    PanelFrame::paintEvent(event);
    QPainter painter(this);
    for (SwitchControl* s : {pDeviceWhitelist, pUserWhitelist, pPrintFunc})
        painter.drawPixmap(s->geometry(), s->isToggled() ? m_open : m_close);
}
