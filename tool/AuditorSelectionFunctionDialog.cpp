// The auditor's main window.
#include "AuditorSelectionFunctionDialog.h"

#include "AuditorMgnUI.h"
#include "PanelFrame.h"
#include "PanelIndexFile.h"
#include "PasswordChangeUI.h"

#include <QPushButton>

AuditorSelectionFunctionDialog::AuditorSelectionFunctionDialog(QWidget*)
    : SelectionWindow("AuditorSelectionFunctionDialog", "/.AuditorFuncSelFileName.txt",
                      {{"AuditorDailyMgnSel", ":/image/DailyMgnBk.png", ":/image/DailyMgnFr.png", 4, 128},
                       {"AuditorPasswordSel", ":/image/PasswordBackground.png", ":/image/PasswordPressed.png", 4, 208}},
                      "AuditorExitSel", ":/image/AuditorSelectFunc.png")
{
    // The panel order must match the menu: index 0 is the audit panel and 1 is the password panel,
    // as the select(0) and select(1) slots assume. Constructing AuditorMgnUI reads the print log
    // at once and may set gErrorAuthorizeLoginFlag.
    setPanels({new AuditorMgnUI(this), new AuditorPasswordChangeUI(this)});
    connect(menuButton(0), &QPushButton::clicked, this, &AuditorSelectionFunctionDialog::AuditorDailyMgnClick);
    connect(menuButton(1), &QPushButton::clicked, this, &AuditorSelectionFunctionDialog::AuditorChangePWClick);
    connect(exitButton(), &QPushButton::pressed, this, &AuditorSelectionFunctionDialog::AuditorExitApp);
    // The first panel shown comes from the file at indexPath(), through read_panel_index with 1
    // passed.
    setIndexQuiet(read_panel_index(indexPath(), 1));
}
