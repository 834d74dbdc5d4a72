// zeltrak-admin: the security administration of KRVTool from the command line, for scripts and many printers.
#include "AddressedWorker.h"
#include "AdminCommands.h"
#include "AdminExit.h"
#include "AdminOptions.h"
#include "AdminSession.h"
#include "QuietStderr.h"
#include "Secret.h"
#include "ToolCatalogue.h"
#include "Worker.h"
#include "status/Watcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("zeltrak-admin", text);
}

void print_error(const QString& printer, const QString& error)
{
    // simplified() turns a reason of several lines into one, so each failure is one line on
    // standard error.
    QString line = error.simplified();
    if (!printer.isEmpty())
        line = printer + ": " + line;
    std::fprintf(stderr, "zeltrak-admin: %s\n", line.toLocal8Bit().constData());
}

void print_out(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
}

// With --all every printer writes a file of its own: the queue's name goes
// before the extension.
QString per_printer_path(const QString& path, const QString& printer)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    // Example: "/tmp/log.csv" for queue "lab/1" becomes "/tmp/log-lab_1.csv", because '/' is
    // replaced and the queue name adds no folder; completeBaseName keeps all but the last suffix,
    // so "a.tar.gz" gives "a.tar-lab_1.gz".
    QString name = info.completeBaseName() + "-" + QString(printer).replace('/', '_');
    if (!info.suffix().isEmpty())
        name += "." + info.suffix();
    return info.dir().filePath(name);
}

// The new password of the commands that set one: from its descriptor or
// file once, or typed twice at the terminal.
int read_new_password(const AdminOptions& options, QString& secret, QString& error)
{
    if (read_secret(options.newPassword, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "新密码: ")), secret, error) != 0)
        return -1;
    // Only the terminal asks twice; a descriptor or a file is read once.
    if (options.newPassword.fd >= 0 || !options.newPassword.file.isEmpty())
        return 0;
    QString confirm;
    if (read_secret(options.newPassword, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "确认新密码: ")), confirm,
                    error) != 0)
        return -1;
    if (confirm != secret) {
        error = QCoreApplication::translate("ChangePasswordDialog", "输入的新密码和确认密码不相同");
        return -1;
    }
    return 0;
}

// One printer: log in, run, log out.
CommandResult run_on(Worker& worker, const QString& printer, const AdminOptions& options, const QString& password,
                     const QString& newPassword)
{
    // The transport reports on standard error as it goes; without --verbose
    // only the command's own error line comes out.
    QuietStderr quiet(!options.verbose);
    AdminSession session(worker, printer);
    CommandResult result;
    result.status = session.login(options.user, password, result.error);
    // A failed login returns its own status; the session's destructor sends a logout only when
    // m_loggedIn was set, as after a load failure.
    if (result.status != kExitDone)
        return result;
    return run_admin_command(session, options, newPassword);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    install_catalogue(app);

    AdminOptions options;
    QString error;
    // arguments() begins with the program name, which mid(1) drops.
    if (parse_admin_options(app.arguments().mid(1), options, error) != 0) {
        print_error(QString(), error);
        return kExitBadArguments;
    }
    if (options.help) {
        print_out(admin_usage().toLocal8Bit());
        return kExitDone;
    }

    QString password, newPassword;
    // Both secrets are read once, before any printer is contacted, and reused for every printer; a
    // new password is read only for the commands that set one.
    if (read_secret(options.password, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "密码: ")), password, error) != 0 ||
        (needs_new_password(options.words) && read_new_password(options, newPassword, error) != 0)) {
        print_error(QString(), error);
        return kExitBadArguments;
    }

    std::unique_ptr<Worker> worker;
    QStringList printers;
    if (!options.uri.isEmpty()) {
        // With --uri one addressed worker is used, and the URI itself names the printer in
        // messages and output.
        worker = std::make_unique<AddressedWorker>(options.uri);
        printers << options.uri;
    } else {
        worker = std::make_unique<Worker>();
        // The printers as the login dialog lists them.
        worker->watcher()->get_printer_list();
        if (options.all) {
            QList<Printer_struct> list;
            worker->watcher()->get_printer_list(list);
            for (const Printer_struct& p : list)
                printers << QString::fromLocal8Bit(p.name);
            if (printers.isEmpty()) {
                print_error(QString(), QCoreApplication::translate("FingerprinterToolDialog", "不能找到打印机"));
                return kExitUnreachable;
            }
        } else {
            // A single queue name is passed on as it is; a queue that does not exist shows up at
            // login.
            printers << options.printer;
        }
    }

    int worst = kExitDone;
    QJsonArray all;
    for (const QString& printer : printers) {
        // Each printer gets its own copy, so its paths are derived from the original names and do
        // not build on the previous printer's.
        AdminOptions mine = options;
        if (options.all) {
            mine.output = per_printer_path(options.output, printer);
            const QString group = options.words[0];
            if ((group == "machines" || group == "users") && options.words[1] == "export")
                mine.words[2] = per_printer_path(options.words[2], printer);
        }
        const CommandResult r = run_on(*worker, printer, mine, password, newPassword);
        // The largest status wins: statuses 0, 3 and 1 give exit 3.
        worst = std::max(worst, r.status);
        if (r.status != kExitDone)
            print_error(printer, r.error);
        if (options.all) {
            if (options.json) {
                QJsonObject o {{"printer", printer}, {"status", r.status}};
                if (r.status != kExitDone)
                    o.insert("error", r.error.simplified());
                else if (!r.json.isNull() && !r.json.isUndefined())
                    o.insert("result", r.json);
                all.append(o);
            } else if (r.status == kExitDone) {
                // Every line of the result begins with the printer's name.
                QByteArray text = r.text.isEmpty() ? QByteArray("done\n") : r.text;
                // A change with no text prints "done", so each printer gives at least one line,
                // e.g. "lab1\tdone".
                for (const QByteArray& line : text.split('\n'))
                    if (!line.isEmpty())
                        print_out(printer.toLocal8Bit() + '\t' + line + '\n');
            }
            continue;
        }
        // Without --all there is only one printer, so the loop ends at its failure after the error
        // line.
        if (r.status != kExitDone)
            break;
        // With --json a result that is neither an array nor an object, such as the null of a
        // change, prints nothing.
        if (options.json && r.json.isArray())
            print_out(QJsonDocument(r.json.toArray()).toJson());
        else if (options.json && r.json.isObject())
            print_out(QJsonDocument(r.json.toObject()).toJson());
        else if (!options.json)
            print_out(r.text);
    }
    // With --all and --json, one array of objects holding printer, status and then error or result
    // is printed after every printer has run.
    if (options.all && options.json)
        print_out(QJsonDocument(all).toJson());
    // The secrets' buffers are overwritten before the exit.
    password.fill(QChar(0));
    newPassword.fill(QChar(0));
    return worst;
}
