// The print log table and the report exports.
#include "AuditorMgnUI.h"

#include "AuditReports.h"
#include "Artwork.h"
#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "Prompter.h"
#include "Worker.h"
#include "WorkerSend.h"
#include "TransparentButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Each of the three columns is this wide, and the table is 3 × 245 + 2 = 737 pixels wide.
constexpr int kColumnWidth = 245;

// Builds a 220 × 40 transparent button on the row at y = 530, with an icon loaded from the
// resource named after the button. For example, "AuditorPrintReport" loads
// ":/image/AuditorPrintReport.png". The icon is the button's own size, so the picture covers it.
QPushButton* export_button(QWidget* parent, const char* name, int x)
{
    QPushButton* button = transparent_button(parent, name, QRect(x, 530, 220, 40));
    const QPixmap picture = artwork(QString(":/image/%1.png").arg(name));
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(220, 40));
    return button;
}

}  // namespace

AuditorMgnUI::AuditorMgnUI(QWidget* parent) : PanelFrame(parent, "AuditorMgnUI", ":/image/AuditorDailyMgnUI.png")
{
    // Cleared first so that only the print log read below can set the flag again.
    gErrorAuthorizeLoginFlag = false;
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName("DailyReportTableWidget");
    m_table->setGeometry(32, 110, 3 * kColumnWidth + 2, 400);
    m_table->setHorizontalHeaderLabels({tr("时间"), tr("用户名"), tr("计算机名")});
    for (int c = 0; c < 3; ++c)
        m_table->setColumnWidth(c, kColumnWidth);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setStyleSheet("selection-background-color:rgb(20,20,20)");

    // The three export buttons sit 242 pixels apart, at x = 48, 290 and 532.
    auto* print = export_button(this, "AuditorPrintReport", 48);
    auto* settings = export_button(this, "AuditorSettingsReport", 290);
    auto* login = export_button(this, "AuditorLoginReport", 532);
    auto* sort = new QPushButton(this);
    sort->setObjectName("AuditorSortDateTime");
    sort->hide();
    HoverCursor::install(this, {print, settings, login});

    // ReadAuditorDailyRoportRecord only appends, so the list is emptied first.
    m_AuditorDailyReportList.clear();
    // Without a worker there was no login and nothing to read.
    if (pWork && ReadAuditorDailyRoportRecord() != 0) {
        prompter().warning(this, tr("打印日志"), tr("读FW文件错误!"));
        gErrorAuthorizeLoginFlag = true;
    }
    // Runs even after a failed read, showing the entries read before the failure, since printLog
    // keeps them.
    fillTable();

    connect(print, &QPushButton::clicked, this, &AuditorMgnUI::AuditorPrintReport);
    connect(settings, &QPushButton::clicked, this, &AuditorMgnUI::AuditorSettingsReport);
    connect(login, &QPushButton::clicked, this, &AuditorMgnUI::AuditorLoginReport);
    connect(sort, &QPushButton::clicked, this, &AuditorMgnUI::AuditorSortDateTime);
    connect(m_table, &QTableWidget::cellPressed, this, &AuditorMgnUI::AuditorDailyReportItemPressed);
}

// Reads the print log through a send bound to the worker and gPrinterName. Rows are appended even
// when the read fails part way, and printLog's result is returned. Without a worker it returns -1
// and appends nothing.
int AuditorMgnUI::ReadAuditorDailyRoportRecord()
{
    if (!pWork)
        return -1;
    QList<_AUTHORIZE_PRINTLOG_DATA> entries;
    AuditLogs logs(worker_send(*pWork, gPrinterName));
    const int r = logs.printLog(entries);
    for (const _AUTHORIZE_PRINTLOG_DATA& e : entries)
        AddAuditorDailyRoportRecord(print_log_row(e));
    return r;
}

// Only appends to the list; the table shows the row only after fillTable runs.
void AuditorMgnUI::AddAuditorDailyRoportRecord(const FileRecord_Tag& row)
{
    m_AuditorDailyReportList.append(row);
}

// Rebuilds every cell from the list. Its columns follow the header labels: date, user name, PC ID.
// The table takes ownership of each new item through setItem.
void AuditorMgnUI::fillTable()
{
    m_table->setRowCount(static_cast<int>(m_AuditorDailyReportList.size()));
    for (int r = 0; r < m_AuditorDailyReportList.size(); ++r) {
        const FileRecord_Tag& row = m_AuditorDailyReportList[r];
        const FileRecord_Tag::Text fields[3] = {FileRecord_Tag::Date, FileRecord_Tag::Name, FileRecord_Tag::PcId};
        for (int c = 0; c < 3; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(row.get(fields[c])));
    }
}

void AuditorMgnUI::AuditorDailyReportItemPressed(int row, int)
{
    m_table->selectRow(row);
}

void AuditorMgnUI::AuditorPrintReport()
{
    exportReport(AuditReport::PrintLog);
}

void AuditorMgnUI::AuditorSettingsReport()
{
    exportReport(AuditReport::Settings);
}

void AuditorMgnUI::AuditorLoginReport()
{
    exportReport(AuditReport::LoginLog);
}

// Quitting on the last closed window is switched off while the save dialog is open, so that
// closing it cannot end the application. The old setting is restored on every path at the end.
void AuditorMgnUI::exportReport(AuditReport which)
{
    const QString title = tr("保存文件");
    const bool quit = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // The suffix check is case-sensitive: "log" becomes "log.csv", and "log.CSV" becomes
    // "log.CSV.csv".
    QString path = prompter().saveFileName(this, title, QString(), "CSV File(*.csv)");
    if (!path.isEmpty() && !path.endsWith(".csv"))
        path += ".csv";
    // An empty path means the dialog was cancelled, so nothing is read and no warning is shown.
    if (!path.isEmpty()) {
        AuditExport result;
        if (pWork) {
            // The wait cursor covers both the printer reads and the file write inside save.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            AuditLogs logs(worker_send(*pWork, gPrinterName));
            result = logs.save(which, path);
            QApplication::restoreOverrideCursor();
        } else {
            // Without a worker nothing can be read, so the user gets the read-failure warning.
            result.kind = AuditExport::ReadFailed;
        }
        if (result.kind != AuditExport::Saved)
            prompter().warning(this, title, audit_export_message(result, path));
    }
    QApplication::setQuitOnLastWindowClosed(quit);
}
