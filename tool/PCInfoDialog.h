// PCInfoDialog: the details of one machine whitelist entry.
#pragma once

#include <QDialog>

class QLabel;

// Both buttons close it; Escape does not.
class PCInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit PCInfoDialog(QWidget* parent = nullptr);
    // PC ID, CPU ID, HD ID and date; the HD ID label stays empty (the tool
    // keeps no HD ID).
    void ShowInfo(const wchar_t* pcId, const wchar_t* cpuId, const wchar_t* hdId, const wchar_t* date);
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_pcId;
    QLabel* m_cpuId;
    QLabel* m_hdId;
    QLabel* m_date;
};
