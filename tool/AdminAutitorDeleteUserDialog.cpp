// The delete confirmation of the account panel.
#include "AdminAutitorDeleteUserDialog.h"

#include "Artwork.h"
#include "HoverCursor.h"
#include "TransparentButton.h"

#include <QLabel>
#include <QPushButton>

// The fixed 400×220 size matches the picture label that fills the dialog; the two transparent
// buttons lie over that picture.
AdminAutitorDeleteUserDialog::AdminAutitorDeleteUserDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("AdminAutitorDeleteUserDialog");
    setWindowTitle(tr("删除用户"));
    setFixedSize(400, 220);
    setModal(true);
    m_picture = new QLabel(this);
    m_picture->setGeometry(0, 0, 400, 220);
    QPushButton* remove = transparent_button(this, "DeleteUserBtn", QRect(60, 150, 120, 40));
    QPushButton* keep = transparent_button(this, "DelUserExitBtn", QRect(220, 150, 120, 40));
    // Without auto-default, Enter does not press the delete button.
    for (QPushButton* b : {remove, keep})
        b->setAutoDefault(false);
    HoverCursor::install(this, {remove, keep});
    connect(remove, &QPushButton::clicked, this, [this] { done(1); });
    connect(keep, &QPushButton::clicked, this, [this] { done(0); });
    // Starts with the security-administrator look until the caller sets a mode.
    GetAdminAuditorUserMode(1);
}

void AdminAutitorDeleteUserDialog::GetAdminAuditorUserMode(int mode)
{
    // Any mode other than 2 shows the administrator title and picture.
    const bool auditor = mode == 2;
    setWindowTitle(auditor ? tr("删除审计员") : tr("删除安全员"));
    m_picture->setPixmap(artwork(auditor ? ":/image/DeleteAuditorUserDlg.png" : ":/image/DeleteUserDlg.png"));
}
