// The administrators' main window.
#include "SelectionFunctionDialog.h"

#include "AdminAuthorizesUI.h"
#include "DeviceAuthorizesUI.h"
#include "LoginGlobals.h"
#include "NormalUserAuthorizesUI.h"
#include "PanelFrame.h"
#include "PanelIndexFile.h"
#include "PasswordChangeUI.h"
#include "Prompter.h"
#include "RoleFunctions.h"
#include "SecurityFuncSettingUI.h"

#include <QPushButton>

namespace {

// Index of the account panel, the only panel the role with gPermission 0 ever gets; the
// constructor and DisplaySelectionFunction force it whatever the stored index says.
constexpr int kAccountPanel = 3;
// The last index of the five panels (0 to 4), given to read_panel_index as the bound for the
// stored index.
constexpr int kHighestIndex = 4;

}  // namespace

// The entries' order must match both the panels' order in setPanels and the menuButton indices
// connected below; the y positions step by 80, leaving 8 px between the 72 px high buttons.
SelectionFunctionDialog::SelectionFunctionDialog(QWidget*)
    : SelectionWindow("SelectionFunctionDialog", "/.FuncSelFileName.txt",
                      {{"SecurityFuncSetting", ":/image/SecurityFuncSettingBackground.png",
                        ":/image/SecurityFuncSettingPressed.png", 4, 128},
                       {"NormalAuth", ":/image/NormalAuthBackground.png", ":/image/NormalAuthPressed.png", 4, 208},
                       {"DeviceAuth", ":/image/DeviceAuthBackground.png", ":/image/DeviceAuthPressed.png", 4, 288},
                       {"AdminAuth", ":/image/AdminAuthBackground.png", ":/image/AdminAuthPressed.png", 4, 368},
                       {"PasswordAuth", ":/image/PasswordBackground.png", ":/image/PasswordPressed.png", 4, 448}},
                      "ExitSel", ":/image/select_func.png")
{
    // The list's order sets the panel indices that select uses: 0 security functions, 1 users, 2
    // machines, 3 accounts, 4 password.
    setPanels({new SecurityFuncSettingUI(this), new NormalUserAuthorizesUI(this), new DeviceAuthorizesUI(this),
               new AdminAuthorizesUI(this), new PasswordChangeUI(this)});
    connect(menuButton(0), &QPushButton::clicked, this, &SelectionFunctionDialog::SecurityFuncSettingClick);
    connect(menuButton(1), &QPushButton::clicked, this, &SelectionFunctionDialog::NormalAuthClick);
    connect(menuButton(2), &QPushButton::clicked, this, &SelectionFunctionDialog::DeviceAuthClick);
    connect(menuButton(3), &QPushButton::clicked, this, &SelectionFunctionDialog::AdminAuthClick);
    connect(menuButton(4), &QPushButton::clicked, this, &SelectionFunctionDialog::PasswordClick);
    connect(exitButton(), &QPushButton::clicked, this, &SelectionFunctionDialog::ExitSelClick);
    // setIndexQuiet only records the index: it shows no panel and writes no file, so every panel
    // stays hidden until DisplaySelectionFunction calls select.
    setIndexQuiet(gPermission == 0 ? kAccountPanel : read_panel_index(indexPath(), kHighestIndex));
}

void SelectionFunctionDialog::DisplaySelectionFunction()
{
    // select shows the panel and saves it, so for gPermission 0 the index file is rewritten with
    // 3.
    select(gPermission == 0 ? kAccountPanel : currentIndex());
}

bool SelectionFunctionDialog::allowed(ToolFunction function)
{
    // An empty refusal text means the role may use the function; any other text is shown in the
    // warning box and the click is dropped.
    const QString refusal = role_refusal(gPermission, function);
    if (refusal.isEmpty())
        return true;
    prompter().warning(this, role_refusal_title(), refusal);
    return false;
}

void SelectionFunctionDialog::SecurityFuncSettingClick()
{
    if (allowed(ToolFunction::SecuritySwitches))
        select(0);
}

void SelectionFunctionDialog::NormalAuthClick()
{
    if (allowed(ToolFunction::UserWhitelist))
        select(1);
}

void SelectionFunctionDialog::DeviceAuthClick()
{
    if (allowed(ToolFunction::MachineWhitelist))
        select(2);
}

void SelectionFunctionDialog::AdminAuthClick()
{
    // No role check: every role reaches the account panel.
    select(kAccountPanel);
}

void SelectionFunctionDialog::PasswordClick()
{
    if (allowed(ToolFunction::OwnPassword))
        select(4);
}

void SelectionFunctionDialog::ExitSelClick()
{
    // Closes with Accepted, the exit path the window provides, since SelectionWindow empties
    // reject.
    accept();
}
