// DeviceAuthorizesUI: the machine whitelist panel: add this computer or change an entry, and the list actions.
#pragma once

#include "WhitelistPanel.h"

class QLineEdit;
class QPushButton;

class DeviceAuthorizesUI : public WhitelistPanel {
    Q_OBJECT
public:
    explicit DeviceAuthorizesUI(QWidget* parent);

    // A PC ID of the list equals text.
    bool DeviceNameSameAs(const QString& text) const { return m_model.contains(text); }

public slots:
    // Adds (add tab) or changes the selected entry (update tab).
    void AddDeviceFunction();
    void DelAllDeviceFunction() { deleteTicked(); }
    void SearchPCIDorTime() { searchName(); }
    void SortPCID() { sortByName(); }
    void SortDateTime() { sortByDate(); }
    void CheckOut() { exportList(); }
    void CheckIn() { importList(); }
    // The entry's details, for a click on its PC ID or date; its PC ID then
    // goes into the PC ID input.
    void DeviceItemDoublePressed(int row, int column);
    void ReadDeviceRecord();
    void selectTab(int tab);

private:
    QLineEdit* m_cpuId;
    QPushButton* m_addTab;
    QPushButton* m_updateTab;
};
