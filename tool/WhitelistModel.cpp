// The whitelists' checks, commands, local files, sorting, search and CSV files.
#include "WhitelistModel.h"

#include "CmdType.h"
#include "CsvText.h"
#include "LoginGlobals.h"
#include "PathErrorMessage.h"
#include "RecordTypes.h"
#include "Worker.h"

#include "common/SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace zeltrak::protocol;

namespace {

// An import file larger than this is not read (the longest list is 512 short lines).
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;
// Bad lines named one by one in the import report; the rest are counted.
constexpr int kListedLines = 10;

// Zero-fills the whole field, then copies at most N - 1 bytes, so the last byte always stays NUL.
// For example, with N = 65, a 70-byte text is cut to 64 bytes and a 10-byte text leaves 55 zero
// bytes after it.
template <size_t N>
void put_text(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(N - 1, static_cast<size_t>(text.size())));
}

// Decodes the whole buffer in one stateless pass. A sequence cut off at the end therefore counts
// as an error too, instead of being held back for a later chunk.
bool valid_utf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Code-unit order of two record texts.
bool text_less(const FileRecord_Tag& a, const FileRecord_Tag& b, FileRecord_Tag::Text field)
{
    // Each side is bounded by its stored length, not by a terminator. A text that is a prefix of
    // the other therefore sorts first.
    return std::lexicographical_compare(a.text[field], a.text[field] + a.length[field], b.text[field],
                                        b.text[field] + b.length[field]);
}

}  // namespace

// Built once on first call and shared by every caller. The fields follow WhitelistPolicy's order.
// The PC ID names an entry, with at most 512 entries and 64 UTF-8 bytes per ID. The state file
// holds 3 integers. The CPU ID rules apply, and changes pause 50 ms before and after.
const WhitelistPolicy& machine_whitelist()
{
    static const WhitelistPolicy policy {
        WhitelistPolicy::Machines,
        "DeviceAuthorizesUI",
        FileRecord_Tag::PcId,
        512,
        64,
        "/DeviceList.bin",
        "/DeviceTmpList.bin",
        "/DeviceFunc.bin",
        3,
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "添加设备"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "添加设备不能超过512"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "不能输入相同电脑设备号（PC ID）"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "请填电脑设备号（PC ID）"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "硬件设备号（HD ID) 长度不能超过64字符"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "设备名不能空字符"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "添加白名单"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "添加设备失败       "),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "删除白名单"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "删除设备失败       "),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "搜索设备"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "设备名不存在       "),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "设备白名单错误       "),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "请填处理器设备号（CPU ID）"),
        QT_TRANSLATE_NOOP("DeviceAuthorizesUI", "处理器设备号（CPU ID）长度不能超过64字符"),
        50,
    };
    return policy;
}

// Differs from the machine policy where it matters. The name field is the key, with 32 bytes per
// name. The state file holds one integer. The empty-name text is null, so an empty name is
// ignored. It has no bad-entry or CPU ID texts, and a commandPause of 0 means add sends without
// pausing.
const WhitelistPolicy& user_whitelist()
{
    static const WhitelistPolicy policy {
        WhitelistPolicy::Users,
        "NormalUserAuthorizesUI",
        FileRecord_Tag::Name,
        512,
        32,
        "/NormalUserList.bin",
        "/NormalTmpList.bin",
        "/NormalUserFunc.bin",
        1,
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "添加用户名"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "添加用户名不能超过512位"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "不能输入相同用户名"),
        nullptr,
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "用户名长度不能超过32字符"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "用户名不能空字符"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "添加用户名"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "添加用户名失败"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "删除用户名"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "删除用户名失败       "),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "搜索用户"),
        QT_TRANSLATE_NOOP("NormalUserAuthorizesUI", "用户名不存在"),
        nullptr,
        nullptr,
        nullptr,
        0,
    };
    return policy;
}

// The default pause really sleeps and the default clock reads the wall time. Both are public
// members that can be replaced. m_list binds to the caller's list, so every change here lands
// directly in that list.
WhitelistModel::WhitelistModel(const WhitelistPolicy& policy, QList<FileRecord_Tag>& list, Worker* worker,
                               const QString& printer)
    : pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }),
      clock([] { return QDateTime::currentDateTime(); }),
      m_policy(policy),
      m_list(list),
      m_worker(worker),
      m_printer(printer)
{
}

QString WhitelistModel::tr(const char* text) const
{
    // A null source gives an empty string. A null policy text therefore yields an empty message,
    // which WhitelistMessage::isEmpty treats as no message.
    return text ? QCoreApplication::translate(m_policy.context, text) : QString();
}

void WhitelistModel::setTicked(int row, bool on)
{
    // An out-of-range row is ignored silently.
    if (row >= 0 && row < size())
        m_list[row].checked = on ? 1 : 0;
}

void WhitelistModel::setAllTicked(bool on)
{
    for (FileRecord_Tag& e : m_list)
        e.checked = on ? 1 : 0;
}

int WhitelistModel::tickedCount() const
{
    // Only a value of exactly 1 counts as ticked, matching ticked().
    return static_cast<int>(std::count_if(m_list.begin(), m_list.end(), [](const FileRecord_Tag& e) {
        return e.checked == 1;
    }));
}

bool WhitelistModel::contains(const QString& text) const
{
    return search(text) >= 0;
}

int WhitelistModel::search(const QString& text) const
{
    // Linear scan in list order, so with duplicate keys the first one wins.
    for (int i = 0; i < size(); ++i)
        if (key(i) == text)
            return i;
    return -1;
}

QString WhitelistModel::nameError(const QString& name) const
{
    // Checks run in the order empty, too long, blank. "   " passes the first two and fails on
    // blank. A 22-character CJK name is 66 UTF-8 bytes, so it fails the 64-byte machine limit
    // despite its short length. For users emptyText is null, so an empty name yields an empty
    // string here.
    if (name.isEmpty())
        return tr(m_policy.emptyText);
    // The printer's field holds maxKeyBytes of UTF-8: a longer name is
    // refused here, never cut (a cut could split a character).
    if (name.toUtf8().size() > m_policy.maxKeyBytes)
        return tr(m_policy.longText);
    if (name.trimmed().isEmpty())
        return tr(m_policy.blankText);
    return QString();
}

WhitelistMessage WhitelistModel::inputError(const QString& name, const QString& cpuId) const
{
    // The limit is tested first. At 512 entries even a duplicate or empty name gets the limit
    // text.
    const QString title = tr(m_policy.addTitle);
    if (size() >= m_policy.maxEntries)
        return {title, tr(m_policy.limitText)};
    if (contains(name))
        return {title, tr(m_policy.sameText)};
    if (QString e = nameError(name); !e.isEmpty())
        return {title, e};
    // The CPU ID tests run only where the policy has their texts, that is, for machines.
    if (m_policy.cpuEmptyText && cpuId.isEmpty())
        return {title, tr(m_policy.cpuEmptyText)};
    if (m_policy.cpuLongText && cpuId.toUtf8().size() > m_policy.maxKeyBytes)
        return {title, tr(m_policy.cpuLongText)};
    return {};
}

int WhitelistModel::send(uint8_t action, const QByteArray& name, const QByteArray& other,
                         const QByteArray& digits) const
{
    // Without a worker nothing is sent. Callers treat -1 like any non-zero refusal.
    if (!m_worker)
        return -1;
    // Every change carries the login's operator ID, role and check code.
    if (m_policy.kind == WhitelistPolicy::Machines) {
        _AUTHORIZE_SET_WHITELIST_MACHINE r {};
        // Copies the whole fixed-size ID, then forces the last byte to NUL so the field is always
        // terminated.
        std::memcpy(r.OperationID, gOperationIDCode, sizeof r.OperationID);
        r.OperationID[sizeof r.OperationID - 1] = '\0';
        r.Permission = static_cast<uint8_t>(gPermission);
        r.Operation = action;
        // For machines, name fills the PC ID and other fills the CPU ID. The user command has no
        // slot for other, which is ignored there.
        put_text(r.CPUID, other);
        put_text(r.PCID, name);
        put_text(r.Time, digits);
        r.CheckCode = gCheckCode;
        // Callers take only a result of 0 as the printer accepting the change.
        return m_worker->cmdFromUi(LS_CMD_set_Machine_Whitelist, m_printer, QVariant::fromValue(r));
    }
    _AUTHORIZE_SET_WHITELIST_USER r {};
    r.Operation = action;
    put_text(r.UserName, name);
    put_text(r.Time, digits);
    std::memcpy(r.OperationID, gOperationIDCode, sizeof r.OperationID);
    r.OperationID[sizeof r.OperationID - 1] = '\0';
    r.Permission = static_cast<uint8_t>(gPermission);
    r.CheckCode = gCheckCode;
    return m_worker->cmdFromUi(LS_CMD_set_User_Whitelist, m_printer, QVariant::fromValue(r));
}

FileRecord_Tag WhitelistModel::makeEntry(const QString& name, const QString& cpuId, const QByteArray& digits) const
{
    FileRecord_Tag e;
    // Zeroing first leaves unset texts, lengths and flags (checked included) at 0.
    std::memset(&e, 0, sizeof e);
    e.set(m_policy.key, name);
    if (m_policy.kind == WhitelistPolicy::Machines) {
        // Machine rows also carry the PC ID in their Name field.
        e.set(FileRecord_Tag::Name, name);
        e.set(FileRecord_Tag::CpuId, cpuId);
    }
    // The displayed date and the numeric sort key both come from the same digit string that was
    // sent, so they always agree with the printer's copy.
    e.set(FileRecord_Tag::Date, date_text(digits.constData()));
    e.sortKey = date_sort_key(digits.constData());
    return e;
}

WhitelistMessage WhitelistModel::add(const QString& name, const QString& cpuId, const QDateTime& now)
{
    // A user list with an empty name returns with no message and no change. The panel notices this
    // only because the size stays the same.
    if (name.isEmpty() && !m_policy.emptyText)
        return {};
    if (WhitelistMessage e = inputError(name, cpuId); !e.isEmpty())
        return e;
    // One reading of the clock for the command and the row.
    const QByteArray digits = now.toString("yyyyMMddHHmmss").toLatin1();
    if (m_policy.commandPause)
        pause(m_policy.commandPause);
    // Sent as UTF-8, which nameError has already bounded to maxKeyBytes, so put_text never cuts
    // it.
    const int r = send(kAddEntry, name.toUtf8(), cpuId.toUtf8(), digits);
    if (m_policy.commandPause)
        pause(m_policy.commandPause);
    if (r != 0)
        return {tr(m_policy.addFailTitle), tr(m_policy.addFailText)};
    // The row is added only after the printer accepts it. The result of save is not checked.
    m_list.append(makeEntry(name, cpuId, digits));
    save();
    return {};
}

WhitelistMessage WhitelistModel::update(int row, const QString& newPcId, const QString& cpuId, const QDateTime& now)
{
    // These texts use the machine panel's context directly, so this method serves the machine list
    // only.
    const QString title = QCoreApplication::translate("DeviceAuthorizesUI", "修改设备");
    const QString refused = QCoreApplication::translate("DeviceAuthorizesUI", "修改设备失败       ");
    if (row < 0 || row >= size())
        return {title, refused};
    // The rules of the new PC ID (the panel checks the limit first, as for an add).
    if (contains(newPcId))
        return {tr(m_policy.addTitle), tr(m_policy.sameText)};
    if (QString e = nameError(newPcId); !e.isEmpty())
        return {tr(m_policy.addTitle), e};
    if (cpuId.isEmpty())
        return {tr(m_policy.addTitle), tr(m_policy.cpuEmptyText)};
    if (cpuId.toUtf8().size() > m_policy.maxKeyBytes)
        return {tr(m_policy.addTitle), tr(m_policy.cpuLongText)};
    const QByteArray digits = now.toString("yyyyMMddHHmmss").toLatin1();
    // The entry to change by its PC ID, its new PC ID where an add carries the CPU ID.
    pause(m_policy.commandPause);
    // The modify command puts the current PC ID in the name slot and the new PC ID in the slot an
    // add uses for the CPU ID. The new cpuId is not sent.
    const int r = send(kModifyEntry, key(row).toUtf8(), newPcId.toUtf8(), digits);
    pause(m_policy.commandPause);
    if (r != 0)
        return {title, refused};
    FileRecord_Tag e = makeEntry(newPcId, cpuId, digits);
    // The rebuilt row keeps its tick; everything else, including date and sort key, is new.
    e.checked = m_list[row].checked;
    m_list[row] = e;
    save();
    return {};
}

WhitelistMessage WhitelistModel::deleteTicked()
{
    WhitelistMessage outcome;
    // The index only advances past unticked rows. removeAt shifts the next row into i. For [A
    // ticked, B, C ticked], A goes at 0, B at 0 is skipped, and C goes at 1.
    for (int i = 0; i < size();) {
        if (!ticked(i)) {
            ++i;
            continue;
        }
        const QString name = key(i);
        // The stored display date is turned back into the digit form the add sent.
        const QByteArray digits = time_digits(date(i));
        // Only the machine policy has badEntryText. For users an empty name or date is sent as it
        // is.
        if (m_policy.badEntryText && (name.isEmpty() || digits.isEmpty())) {
            outcome = {tr(m_policy.deleteTitle), tr(m_policy.badEntryText)};
            break;
        }
        // The entry's own creation time identifies it to the printer.
        if (send(kDeleteEntry, name.toUtf8(), QByteArray(), digits) != 0) {
            outcome = {tr(m_policy.deleteTitle), tr(m_policy.deleteFailText)};
            break;
        }
        m_list.removeAt(i);
        // A fixed 150 ms after every deletion, whatever the policy's commandPause is.
        pause(150);
    }
    // The file follows what the printer now holds, however far the walk went.
    save();
    return outcome;
}

void WhitelistModel::sortByName()
{
    const auto field = m_policy.key;
    // The flag is read before it flips. The first call sorts ascending, the next descending, and
    // so on.
    const bool down = m_sortNameDescending;
    std::stable_sort(m_list.begin(), m_list.end(), [field, down](const FileRecord_Tag& a, const FileRecord_Tag& b) {
        // Descending swaps the arguments rather than negating the test. This keeps a strict
        // ordering, which stable_sort needs.
        return down ? text_less(b, a, field) : text_less(a, b, field);
    });
    m_sortNameDescending = !m_sortNameDescending;
    save();
}

void WhitelistModel::sortByDate()
{
    const bool down = m_sortDateDescending;
    std::stable_sort(m_list.begin(), m_list.end(), [down](const FileRecord_Tag& a, const FileRecord_Tag& b) {
        // Compares the numeric key built from the date, not the displayed text.
        return down ? b.sortKey < a.sortKey : a.sortKey < b.sortKey;
    });
    m_sortDateDescending = !m_sortDateDescending;
    save();
}

WhitelistMessage WhitelistModel::exportCsv(const QString& path) const
{
    const QString title = QCoreApplication::translate("WhitelistPanel", "保存文件");
    QByteArray text;
    for (int i = 0; i < size(); ++i) {
        // Column order is key, date, then the CPU ID for machines. importCsv reads fields[2] as
        // the CPU ID, so this order has to stay.
        QList<QByteArray> fields {key(i).toUtf8(), date(i).toUtf8()};
        if (m_policy.kind == WhitelistPolicy::Machines)
            fields.append(cpuId(i).toUtf8());
        text += csv::line(fields);
    }
    // Truncated first: an older, longer file leaves no tail.
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                                  0644);
    // The message comes from errno as set by the failed open.
    if (fd < 0)
        return {title, path_error_message_for(path, errno)};
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        // An interrupted write is retried. A zero-byte write or any other error stops the loop,
        // which then leaves complete false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // Success needs every byte written and flushed to disk. An empty list writes nothing and still
    // succeeds with an empty file.
    const bool complete = done == text.size() && ::fsync(fd) == 0;
    if (!complete && ::ftruncate(fd, 0) != 0) {
        // Nothing more to do: the message below says the file is not usable.
    }
    ::close(fd);
    if (!complete)
        return {title, QCoreApplication::translate("WhitelistPanel", "写文件错误，列表没有导出")};
    return {};
}

WhitelistMessage WhitelistModel::importCsv(const QString& path, ImportCounts* counts)
{
    const QString openTitle = QCoreApplication::translate("WhitelistPanel", "打开文件");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {openTitle, QCoreApplication::translate("WhitelistPanel", "打开文件错误!")};
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxImportBytes)
        return {openTitle, QCoreApplication::translate("WhitelistPanel", "文件太大，不是白名单文件")};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {openTitle, QCoreApplication::translate("WhitelistPanel", "打开文件错误!")};

    const bool machines = m_policy.kind == WhitelistPolicy::Machines;
    // Machine lines have 3 or 4 fields (PC ID, date, CPU ID). User lines have a name and an
    // optional date.
    const int minFields = machines ? 3 : 1;
    const int maxFields = machines ? 4 : 2;
    QStringList problems;
    int bad = 0, added = 0, present = 0;
    QString stopped;
    // Every bad line is counted, but only the first kListedLines are described. With 13 bad lines
    // the report lists 10 and adds that 3 more were not imported.
    auto reject = [&](int line, const QString& why) {
        ++bad;
        if (problems.size() < kListedLines)
            problems << QCoreApplication::translate("WhitelistPanel", "第%1行：%2").arg(line).arg(why);
    };

    // The names listed, for a file of many lines.
    QSet<QString> listed;
    for (int i = 0; i < size(); ++i)
        listed.insert(key(i));

    qsizetype pos = 0;
    int lineNo = 0;
    QList<QByteArray> fields;
    while (stopped.isEmpty()) {
        // next_record advances lineNo past every physical line a record spans, including quoted
        // newlines. The record's own number is therefore taken beforehand.
        const int first = lineNo + 1;
        const int r = csv::next_record(data, pos, fields, lineNo);
        if (r == 0)
            break;
        if (r < 0) {
            reject(first, QCoreApplication::translate("WhitelistPanel", "格式错误（引号不成对）"));
            continue;
        }
        if (fields.size() == 1 && fields[0].isEmpty())
            continue;  // an empty line
        if (fields.size() < minFields || fields.size() > maxFields) {
            reject(first, QCoreApplication::translate("WhitelistPanel", "格式错误（字段数目不对）"));
            continue;
        }
        bool utf8 = true;
        for (QByteArray& f : fields) {
            // Undoes the formula neutralising that export applies, then checks each field's bytes.
            f = csv::unneutralised(f);
            utf8 = utf8 && valid_utf8(f);
        }
        if (!utf8) {
            reject(first, QCoreApplication::translate("WhitelistPanel", "不是有效的UTF-8文本"));
            continue;
        }
        const QString name = QString::fromUtf8(fields[0]);
        const QString cpu = machines ? QString::fromUtf8(fields[2]) : QString();
        // Already-listed names, including earlier lines of the same file, are counted as present.
        // This happens before any other check, so a listed but badly formed line is never
        // reported.
        if (listed.contains(name)) {
            ++present;
            continue;
        }
        // For users emptyText is null, so nameError returns empty text for an empty name. The
        // explicit isEmpty test and the fallback text catch that case.
        if (QString e = nameError(name); !e.isEmpty() || name.isEmpty()) {
            reject(first, e.isEmpty() ? QCoreApplication::translate("WhitelistPanel", "名称为空") : e);
            continue;
        }
        // The byte limit is measured on the raw UTF-8 field.
        if (machines && (cpu.isEmpty() || fields[2].size() > m_policy.maxKeyBytes)) {
            reject(first, tr(cpu.isEmpty() ? m_policy.cpuEmptyText : m_policy.cpuLongText));
            continue;
        }
        // The entry keeps the date the file gives it.
        QByteArray digits;
        // Every machine line reaches this branch because it has at least 3 fields. Only a
        // one-field user line takes the clock.
        if (fields.size() >= 2) {
            // The date must match the display format exactly; anything else is rejected.
            const QDateTime when = QDateTime::fromString(QString::fromUtf8(fields[1]), "yyyy.MM.dd_HH:mm:ss");
            if (!when.isValid()) {
                reject(first, QCoreApplication::translate("WhitelistPanel", "日期时间格式错误"));
                continue;
            }
            digits = when.toString("yyyyMMddHHmmss").toLatin1();
        } else {
            digits = clock().toString("yyyyMMddHHmmss").toLatin1();
        }
        // Tested per line instead of stopping. Every new line after the list is full is counted as
        // bad with the limit text.
        if (size() >= m_policy.maxEntries) {
            reject(first, tr(m_policy.limitText));
            continue;
        }
        if (m_policy.commandPause)
            pause(m_policy.commandPause);
        // The raw UTF-8 bytes are sent, the same bytes that were validated.
        if (send(kAddEntry, fields[0], machines ? fields[2] : QByteArray(), digits) != 0) {
            stopped = QCoreApplication::translate("WhitelistPanel", "第%1行：%2，导入已停止")
                          .arg(first)
                          .arg(tr(m_policy.addFailText).trimmed());
            break;
        }
        m_list.append(makeEntry(name, cpu, digits));
        // Later lines with the same name now count as present.
        listed.insert(name);
        ++added;
    }
    // Runs even when the printer stopped the import, so the entries it accepted reach the file.
    save();
    if (counts)
        *counts = {added, present, bad, !stopped.isEmpty()};

    // Only a file that had nothing but empty lines gets this message.
    if (added == 0 && present == 0 && bad == 0 && stopped.isEmpty())
        return {openTitle, QCoreApplication::translate("WhitelistPanel", "文件中没有白名单")};
    QString text = QCoreApplication::translate("WhitelistPanel", "已导入%1项，已在列表中%2项，有错误的行%3行")
                       .arg(added)
                       .arg(present)
                       .arg(bad);
    if (!stopped.isEmpty())
        text += "\n" + stopped;
    if (bad > 0) {
        text += "\n" + QCoreApplication::translate("WhitelistPanel", "读文件(格式)错误!") + "\n" +
                problems.join("\n");
        if (bad > problems.size())
            text += "\n" + QCoreApplication::translate("WhitelistPanel", "……另有%1行未导入").arg(bad - problems.size());
    }
    return {QCoreApplication::translate("WhitelistPanel", "导入文件"), text};
}

QString WhitelistModel::listPath() const
{
    // No settings folder gives an empty path.
    return SaveFile.isEmpty() ? QString() : SaveFile + m_policy.listFile;
}

int WhitelistModel::save() const
{
    // Without a settings folder nothing is written and the result is -1.
    if (SaveFile.isEmpty())
        return -1;
    // The scratch file sits next to the list file in the settings folder.
    return write_record_file(listPath(), SaveFile + m_policy.scratchFile, m_list);
}

void WhitelistModel::load()
{
    // The list is replaced wholesale. Without a settings folder it is left as it is.
    if (!SaveFile.isEmpty())
        m_list = read_record_file(listPath());
}

WhitelistPanelState WhitelistModel::readState() const
{
    WhitelistPanelState state;
    if (SaveFile.isEmpty())
        return state;
    const QByteArray path = QFile::encodeName(SaveFile + m_policy.stateFile);
    const int fd = zeltrak::open_regular_nofollow(path.constData(), O_RDONLY, 0);
    if (fd < 0)
        return state;
    // Defaults that apply when the file is missing or short: select-all off, tab 1, row 0.
    int32_t values[3] = {0, 1, 0};
    const ssize_t want = static_cast<ssize_t>(m_policy.stateInts * sizeof(int32_t));
    // Only a read of exactly stateInts integers is trusted. Anything shorter keeps every default.
    if (::read(fd, values, static_cast<size_t>(want)) == want) {
        state.selectAll = values[0] ? 1 : 0;
        // The user file holds one integer, so tab and row keep their defaults there.
        if (m_policy.stateInts >= 3) {
            // Any tab value other than 2 becomes 1, and a negative row becomes 0.
            state.tab = values[1] == 2 ? 2 : 1;
            state.row = values[2] < 0 ? 0 : values[2];
        }
    }
    ::close(fd);
    return state;
}

void WhitelistModel::saveState(const WhitelistPanelState& state) const
{
    if (SaveFile.isEmpty())
        return;
    // Only the first stateInts values are written. The user list stores select-all alone.
    const int32_t values[3] = {state.selectAll, state.tab, state.row};
    const QByteArray path = QFile::encodeName(SaveFile + m_policy.stateFile);
    zeltrak::replace_file_contents(path.constData(), (path + ".new").constData(), values,
                                   static_cast<size_t>(m_policy.stateInts) * sizeof(int32_t), 0600);
}
