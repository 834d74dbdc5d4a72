// The machine whitelist panel.
#include "DeviceAuthorizesUI.h"

#include "LoginGlobals.h"
#include "MachineId.h"
#include "PCInfoDialog.h"
#include "Prompter.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A flat, checkable tab that shows a blue underline while checked. With NoFocus it never takes
// keyboard focus from the inputs.
QPushButton* tab_button(QWidget* parent, const char* name, const QRect& place)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setCheckable(true);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("QPushButton{border: none; background-color: transparent; }"
                     "QPushButton:checked{border-bottom: 3px solid #2f7de1; }");
    return b;
}

}  // namespace

DeviceAuthorizesUI::DeviceAuthorizesUI(QWidget* parent)
    : WhitelistPanel(parent,
                     {"DeviceAuthorizesUI", ":/image/DeviceUI.png", "DeviceTableWidget", "DevicePCID",
                      "AddDeviceFunction", "BatDeleteUser", "SelAllDeviceList", "SortPCID", "SortDateTime", "CheckOut",
                      "CheckIn", "RefreshDevice", QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "搜索设备名"),
                      QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "电脑设备号（PC ID）"), 50},
                     machine_whitelist(), m_DeviceList)
{
    // This computer: its host name and machine ID.
    m_name->setText(this_computer_pc_id());
    // The PC ID input starts with this computer's ID. It cannot take focus, but a double-click on
    // an entry still sets its text.
    m_name->setFocusPolicy(Qt::NoFocus);
    m_cpuId = new QLineEdit(this);
    m_cpuId->setObjectName("DeviceCPUID");
    m_cpuId->setGeometry(470, 274, 282, 32);
    m_cpuId->setText(this_computer_cpu_id());
    // Stays disabled and hidden; the details dialog gets an empty string in its place.
    auto* hdId = new QLineEdit(this);
    hdId->setObjectName("DeviceHDID");
    hdId->setEnabled(false);
    hdId->hide();

    m_addTab = tab_button(this, "AddNewDeviceTab", QRect(470, 122, 136, 38));
    m_updateTab = tab_button(this, "UpdateNewDeviceTab", QRect(616, 122, 136, 38));
    connect(m_addTab, &QPushButton::clicked, this, [this] { selectTab(1); });
    connect(m_updateTab, &QPushButton::clicked, this, [this] { selectTab(2); });
    // Restores the saved tab. Any stored value other than 2 gives the add tab.
    selectTab(m_state.tab);

    connect(findChild<QPushButton*>("AddDeviceFunction"), &QPushButton::clicked, this,
            &DeviceAuthorizesUI::AddDeviceFunction);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &DeviceAuthorizesUI::DeviceItemDoublePressed);
}

void DeviceAuthorizesUI::selectTab(int tab)
{
    // Clamps the tab, so 0 or 5 become 1, and saves the result at once.
    m_state.tab = tab == 2 ? 2 : 1;
    m_addTab->setChecked(m_state.tab == 1);
    m_updateTab->setChecked(m_state.tab == 2);
    saveState();
}

// The add tab passes the CPU ID input to addEntry. The update tab checks the limit and
// duplicate-name rules, then changes the table's current row.
void DeviceAuthorizesUI::AddDeviceFunction()
{
    if (m_state.tab == 1) {
        addEntry(m_cpuId->text());
        return;
    }
    // The limit and the same-name rule come first in both tabs.
    if (WhitelistMessage e = m_model.inputError(m_name->text(), m_cpuId->text()); !e.isEmpty()) {
        tell(e);
        return;
    }
    const int row = m_table->currentRow();
    const WhitelistMessage outcome = m_model.update(row, m_name->text(), m_cpuId->text(), QDateTime::currentDateTime());
    if (!outcome.isEmpty()) {
        tell(outcome);
        return;
    }
    // The table is rebuilt around the changed row, and the state is saved only after a successful
    // update.
    rebuild(row);
    saveState();
}

void DeviceAuthorizesUI::DeviceItemDoublePressed(int row, int column)
{
    // The tick column has its own meaning; the texts open the details.
    if (column == 0 || row < 0 || row >= m_model.size())
        return;
    // The wide strings stay in locals, so their c_str pointers remain valid through ShowInfo.
    const std::wstring pcId = m_model.key(row).toStdWString();
    const std::wstring cpuId = m_model.cpuId(row).toStdWString();
    const std::wstring date = m_model.date(row).toStdWString();
    PCInfoDialog dialog(this);
    dialog.ShowInfo(pcId.c_str(), cpuId.c_str(), L"", date.c_str());
    prompter().exec(&dialog);
    // Runs after the modal dialog closes.
    m_name->setText(m_model.key(row));
}

// Reloads the model and rebuilds the table with no row kept selected.
void DeviceAuthorizesUI::ReadDeviceRecord()
{
    m_model.load();
    rebuild(-1);
}
