// WhitelistModel: the machine whitelist and the user whitelist as the panels work on them, one implementation for both.
#pragma once

#include "FileRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class Worker;

// What tells the two lists apart: the record field that names an entry, its
// limit, the command that changes the printer's list, the local files and the
// texts of the boxes. Texts are translated in the context of the list's panel.
struct WhitelistPolicy {
    enum Kind { Machines, Users };
    Kind kind;
    const char* context;         // "DeviceAuthorizesUI" or "NormalUserAuthorizesUI"
    FileRecord_Tag::Text key;    // the field that names an entry (unique in the list)
    int maxEntries;              // 512
    int maxKeyBytes;             // of the name's UTF-8 (the printer's field holds this many)
    const char* listFile;        // in the settings folder
    const char* scratchFile;
    const char* stateFile;
    int stateInts;               // 32-bit integers in the state file
    // Box titles and texts (untranslated sources).
    const char* addTitle;
    const char* limitText;
    const char* sameText;
    const char* emptyText;       // null: an empty name does nothing
    const char* longText;
    const char* blankText;
    const char* addFailTitle;
    const char* addFailText;
    const char* deleteTitle;
    const char* deleteFailText;
    const char* searchTitle;
    const char* notFoundText;
    const char* badEntryText;    // an entry without name or date met while deleting (null: none)
    const char* cpuEmptyText;    // machines: the CPU ID rules (null: no CPU ID)
    const char* cpuLongText;
    int commandPause;            // milliseconds before and after a change (0: none)
};

const WhitelistPolicy& machine_whitelist();
const WhitelistPolicy& user_whitelist();

// A warning box to show: title and text; none when the text is empty.
struct WhitelistMessage {
    QString title;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};

// The state of a list panel kept in its state file: select-all, the chosen
// tab (machines: 1 add, 2 update) and the selected row.
struct WhitelistPanelState {
    int selectAll = 0;
    int tab = 1;
    int row = 0;
};

// Works on the list the login downloaded (m_DeviceList or m_NormalList) and
// its local file. Every change the printer must know goes out first with the
// login's operator ID, role and check code; only a result of 0 changes the
// list, and the local file is then rewritten from the list in memory.
class WhitelistModel {
public:
    WhitelistModel(const WhitelistPolicy& policy, QList<FileRecord_Tag>& list, Worker* worker, const QString& printer);

    const WhitelistPolicy& policy() const { return m_policy; }
    const QList<FileRecord_Tag>& entries() const { return m_list; }
    int size() const { return static_cast<int>(m_list.size()); }
    QString key(int row) const { return m_list.at(row).get(m_policy.key); }
    QString date(int row) const { return m_list.at(row).get(FileRecord_Tag::Date); }
    QString cpuId(int row) const { return m_list.at(row).get(FileRecord_Tag::CpuId); }
    bool ticked(int row) const { return m_list.at(row).checked == 1; }
    void setTicked(int row, bool on);
    void setAllTicked(bool on);
    int tickedCount() const;
    // An entry named text (exact comparison).
    bool contains(const QString& text) const;

    // The first rule a typed entry breaks, in the order the panel checks
    // them (the limit, the same name, empty, too long in UTF-8 bytes, only
    // white space, an empty CPU ID), or no message.
    WhitelistMessage inputError(const QString& name, const QString& cpuId) const;

    // Adds an entry dated now (one clock reading for the command and the
    // row). No message when the printer took it.
    WhitelistMessage add(const QString& name, const QString& cpuId, const QDateTime& now);
    // Machines: the entry of row becomes the machine newPcId, dated now.
    WhitelistMessage update(int row, const QString& newPcId, const QString& cpuId, const QDateTime& now);
    // Deletes the ticked entries in list order, each with its own date. A
    // refusal ends the walk; what went before stays deleted, the rest stays
    // listed. No message when every ticked entry went (or none was ticked).
    WhitelistMessage deleteTicked();

    // The first entry named text exactly, or -1.
    int search(const QString& text) const;
    // Reorders the list by name or by date (the sort key, stable), ascending
    // first, then alternating; the file follows.
    void sortByName();
    void sortByDate();

    // The list as CSV: one line per entry (machines: PC ID, date, CPU ID;
    // users: name, date), quoted as RFC 4180, spreadsheet formulas
    // neutralised; the file is truncated first. No message when written.
    WhitelistMessage exportCsv(const QString& path) const;
    // Adds the entries of a CSV file that are not listed yet. Every line is
    // checked as typed input (and for its date and UTF-8); a bad line is
    // reported with its number and nothing is sent for it; the limit holds;
    // the first refusal of the printer ends the import. The report tells
    // what came in and what did not.
    // counts, when given, gets what came of the lines.
    struct ImportCounts {
        int added = 0;
        int present = 0;
        int bad = 0;
        bool stopped = false;  // the printer refused a line, the rest was not tried
    };
    WhitelistMessage importCsv(const QString& path, ImportCounts* counts = nullptr);

    // The local file: rewritten from the list; the list read from it.
    int save() const;
    void load();
    QString listPath() const;
    WhitelistPanelState readState() const;
    void saveState(const WhitelistPanelState& state) const;

    // The pause between a command and the next (milliseconds); the desktop
    // sleeps, tests count.
    std::function<void(int)> pause;
    // The time an import takes for a line without a date of its own.
    std::function<QDateTime()> clock;

private:
    QString tr(const char* text) const;
    int send(uint8_t action, const QByteArray& name, const QByteArray& other, const QByteArray& digits) const;
    // The rule a name breaks (empty, long, blank), or empty text.
    QString nameError(const QString& name) const;
    FileRecord_Tag makeEntry(const QString& name, const QString& cpuId, const QByteArray& digits) const;

    const WhitelistPolicy& m_policy;
    QList<FileRecord_Tag>& m_list;
    Worker* m_worker;
    QString m_printer;
    bool m_sortNameDescending = false;
    bool m_sortDateDescending = false;
};
