// The user whitelist panel.
#include "NormalUserAuthorizesUI.h"

#include "LoginGlobals.h"

#include <QLineEdit>
#include <QPushButton>

// The panel works on the global m_NormalList, which is filled at login. The widget object names
// passed here are looked up again below with findChild.
NormalUserAuthorizesUI::NormalUserAuthorizesUI(QWidget* parent)
    : WhitelistPanel(parent,
                     {"NormalUserAuthorizesUI", ":/image/NormalUserUI.png", "NornalTableWidget",
                      "NormalUserAuthorizesName", "AddWhitelist", "DelAllUserWhitelist", "SelWhitelist",
                      "SortUserName", "SortDateTime", "CheckoutWhitelist", "CheckInWhitelist", "RefreshUser",
                      QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "搜索用户名"),
                      QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "用户名"), 40},
                     user_whitelist(), m_NormalList)
{
    // Return in the name field adds an entry, just as the Add button does.
    connect(findChild<QPushButton*>("AddWhitelist"), &QPushButton::clicked, this, &NormalUserAuthorizesUI::AddWhitelist);
    connect(m_name, &QLineEdit::returnPressed, this, &NormalUserAuthorizesUI::AddWhitelist);
}

void NormalUserAuthorizesUI::AddWhitelist()
{
    // The field is cleared only when the model grew, so a refused entry leaves the typed text in
    // place to be corrected.
    const int before = m_model.size();
    addEntry(QString());
    if (m_model.size() > before)
        m_name->clear();
}

void NormalUserAuthorizesUI::ReadUserRecord()
{
    // Reloads the model and then rebuilds the table from it.
    m_model.load();
    rebuild(-1);
}
