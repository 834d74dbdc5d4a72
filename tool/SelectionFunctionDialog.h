// SelectionFunctionDialog: the main window of the super administrator and the security administrators.
#pragma once

#include "RoleFunctions.h"
#include "SelectionWindow.h"

// Panels by index: 0 security functions, 1 users, 2 machines, 3 accounts,
// 4 password. The super administrator works only on the account panel.
class SelectionFunctionDialog : public SelectionWindow {
    Q_OBJECT
public:
    explicit SelectionFunctionDialog(QWidget* parent = nullptr);
    // Shows the panel of the stored index (always the accounts for the
    // super administrator) and saves it.
    void DisplaySelectionFunction();

public slots:
    void SecurityFuncSettingClick();
    void NormalAuthClick();
    void DeviceAuthClick();
    void AdminAuthClick();
    void PasswordClick();
    void ExitSelClick();
    void receiveSecutityCommand() { select(0); }
    void receiveNormalUserCommand() { select(1); }
    void receiveDeviceCommand() { select(2); }
    void receiveAdminCommand() { select(3); }
    void receivePasswordCommand() { select(4); }

private:
    // False (after the refusal box) for the super administrator.
    bool allowed(ToolFunction function);
};
