// SecurityFuncSettingUI: the security administrator's panel of the three security function switches.
#pragma once

#include "PanelFrame.h"

#include <QPixmap>

class QTableView;
class SwitchControl;

// Each switch carries its own function; the command of a switch goes out
// when its animation ends and names that switch's function, whichever
// switch was pressed since. A refused command restores the switch.
class SecurityFuncSettingUI : public PanelFrame {
    Q_OBJECT
public:
    explicit SecurityFuncSettingUI(QWidget* parent);

    SwitchControl* switchOf(int function) const;

public slots:
    void ReceiveOpenCmd();
    void ReceiveCloseCmd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void send(SwitchControl* control, int state);

    SwitchControl* pDeviceWhitelist;
    SwitchControl* pUserWhitelist;
    SwitchControl* pPrintFunc;
    QTableView* m_userView;
    QTableView* m_deviceView;
    QPixmap m_open;
    QPixmap m_close;
};
