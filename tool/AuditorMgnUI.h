// AuditorMgnUI: the auditor's panel of the print log table and the three CSV reports.
#pragma once

#include "FileRecord.h"
#include "PanelFrame.h"

#include <QList>

enum class AuditReport;
class QPushButton;
class QTableWidget;

// The print log is read once, while the panel is built; a failure there
// sets gErrorAuthorizeLoginFlag, which fails the login. Each report reads
// its data afresh.
class AuditorMgnUI : public PanelFrame {
    Q_OBJECT
public:
    explicit AuditorMgnUI(QWidget* parent);

    // Reads the print log into m_AuditorDailyReportList: 0, or -1 when a read failed.
    int ReadAuditorDailyRoportRecord();
    void AddAuditorDailyRoportRecord(const FileRecord_Tag& row);

public slots:
    void AuditorPrintReport();
    void AuditorSettingsReport();
    void AuditorLoginReport();
    void AuditorSortDateTime() {}
    void AuditorDailyReportItemPressed(int row, int column);

private:
    void exportReport(AuditReport which);
    void fillTable();

    QList<FileRecord_Tag> m_AuditorDailyReportList;
    QTableWidget* m_table;
};
