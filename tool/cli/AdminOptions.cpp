// Parsing and checking the command line.
#include "AdminOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// Every message goes through the "zeltrak-admin" context, so the QT_TRANSLATE_NOOP strings in this
// file are found by the same catalogue lookup that translates them here.
QString translated(const char* text)
{
    return QCoreApplication::translate("zeltrak-admin", text);
}

// A command: its words, how many arguments follow them (max -1: any number,
// at least min), whether it changes the printer's data.
struct CommandShape {
    const char* group;
    const char* action;  // null: the group alone
    int minArgs;
    int maxArgs;
    bool changes;
    // True for the commands whose new password main reads before any printer is contacted;
    // needs_new_password reports it.
    bool newPassword;
    // True only for the audit reports, the one group that accepts -o or --output.
    bool takesOutput;
};

// The table is searched in order and the first row that matches wins. A group with a null action
// matches on its first word alone, so every later word counts as an argument: "login-test x" has
// one argument and is refused, because its max is 0.
constexpr CommandShape kCommands[] = {
    {"login-test", nullptr, 0, 0, false, false, false},
    {"accounts", "list", 0, 0, false, false, false},
    {"accounts", "add", 1, 1, true, true, false},
    {"accounts", "delete", 1, 1, true, false, false},
    {"accounts", "passwd", 1, 1, true, true, false},
    {"machines", "list", 0, 0, false, false, false},
    {"machines", "add", 1, 1, true, false, false},
    {"machines", "delete", 1, -1, true, false, false},
    {"machines", "modify", 2, 2, true, false, false},
    {"machines", "import", 1, 1, true, false, false},
    {"machines", "export", 1, 1, false, false, false},
    {"users", "list", 0, 0, false, false, false},
    {"users", "add", 1, 1, true, false, false},
    {"users", "delete", 1, -1, true, false, false},
    {"users", "import", 1, 1, true, false, false},
    {"users", "export", 1, 1, false, false, false},
    {"switches", "show", 0, 0, false, false, false},
    {"switches", "set", 2, 2, true, false, false},
    {"audit", "print-log", 0, 0, false, false, true},
    {"audit", "login-log", 0, 0, false, false, true},
    {"audit", "settings", 0, 0, false, false, true},
    {"password", nullptr, 0, 0, true, true, false},
};

const CommandShape* find_shape(const QStringList& words)
{
    if (words.isEmpty())
        return nullptr;
    // For a group with actions, its word alone (e.g. {"accounts"}) matches no row and ends as an
    // unknown command.
    for (const CommandShape& c : kCommands) {
        if (words[0] != QLatin1String(c.group))
            continue;
        if (!c.action)
            return &c;
        if (words.size() > 1 && words[1] == QLatin1String(c.action))
            return &c;
    }
    return nullptr;
}

int argument_count(const CommandShape& c, const QStringList& words)
{
    // Example: {"machines","delete","A","B"} is 4 words, minus 2 for group and action, giving 2
    // arguments; {"password"} is 1 word minus 1, giving 0.
    return static_cast<int>(words.size()) - (c.action ? 2 : 1);
}

int descriptor(const QString& text, int& fd)
{
    bool ok = false;
    // toInt fails on text such as "3x" or an empty value, and a negative number is refused too; fd
    // is written in every case, so the caller returns at once on failure.
    fd = text.toInt(&ok);
    return ok && fd >= 0 ? 0 : -1;
}

}  // namespace

QString admin_usage()
{
    return translated(QT_TRANSLATE_NOOP(
        "zeltrak-admin",
        "用法: zeltrak-admin [选项] 命令 [参数]\n"
        "打印机: -p, --printer 队列 | --uri URI | --all\n"
        "登录: -u, --user 用户名; --password-fd N | --password-file 文件 (否则在终端输入)\n"
        "新密码: --new-password-fd N | --new-password-file 文件 (否则在终端输入两次)\n"
        "输出: --json; -o, --output 文件 (审计报表); --verbose (显示连接的诊断信息)\n"
        "命令:\n"
        "  login-test\n"
        "  accounts list|add 名称|delete 名称|passwd 名称 [--kind admin|auditor]\n"
        "  machines list|add PCID|delete PCID...|modify PCID 新PCID|import 文件|export 文件 [--cpu-id ID]\n"
        "  users list|add 名称|delete 名称...|import 文件|export 文件\n"
        "  switches show|set machine-whitelist|user-whitelist|copy on|off\n"
        "  audit print-log|login-log|settings\n"
        "  password\n"
        "退出状态: 0 完成, 1 打印机拒绝, 2 参数错误, 3 打印机不能连接或正忙\n"));
}

bool needs_new_password(const QStringList& words)
{
    const CommandShape* c = find_shape(words);
    return c && c->newPassword;
}

int parse_admin_options(const QStringList& arguments, AdminOptions& options, QString& error)
{
    QCommandLineParser parser;
    // With this mode a single-dash word such as -help is read as a long option, not as a group of
    // letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption printer(QStringList {"p", "printer"}, QString(), "queue");
    const QCommandLineOption uri("uri", QString(), "uri");
    const QCommandLineOption all(QStringList {"all"});
    const QCommandLineOption user(QStringList {"u", "user"}, QString(), "name");
    const QCommandLineOption passwordFd("password-fd", QString(), "fd");
    const QCommandLineOption passwordFile("password-file", QString(), "file");
    const QCommandLineOption newPasswordFd("new-password-fd", QString(), "fd");
    const QCommandLineOption newPasswordFile("new-password-file", QString(), "file");
    const QCommandLineOption json(QStringList {"json"});
    const QCommandLineOption output(QStringList {"o", "output"}, QString(), "file");
    const QCommandLineOption kind("kind", QString(), "kind");
    const QCommandLineOption cpuId("cpu-id", QString(), "id");
    const QCommandLineOption verbose(QStringList {"verbose"});
    const QCommandLineOption help(QStringList {"h", "help"});
    parser.addOptions({printer, uri, all, user, passwordFd, passwordFile, newPasswordFd, newPasswordFile, json, output,
                       kind, cpuId, verbose, help});
    // The parser expects a program name first, so one is put in front of the arguments, which main
    // passes without it.
    if (!parser.parse(QStringList {QStringLiteral("zeltrak-admin")} + arguments)) {
        error = parser.errorText();
        return -1;
    }
    options.help = parser.isSet(help);
    // Help returns before any other check, so --help works without a printer, a user or a command.
    if (options.help)
        return 0;
    options.printer = parser.value(printer);
    options.uri = parser.value(uri);
    options.all = parser.isSet(all);
    options.user = parser.value(user);
    options.json = parser.isSet(json);
    options.verbose = parser.isSet(verbose);
    options.output = parser.value(output);
    options.kind = parser.value(kind);
    options.cpuId = parser.value(cpuId);
    options.password.file = parser.value(passwordFile);
    options.newPassword.file = parser.value(newPasswordFile);
    options.words = parser.positionalArguments();

    const auto bad = [&error](const char* text) {
        error = translated(text);
        return -1;
    };
    // Bad text in a descriptor option fails here; an option left unset keeps fd at -1, which means
    // no descriptor.
    if ((parser.isSet(passwordFd) && descriptor(parser.value(passwordFd), options.password.fd) != 0) ||
        (parser.isSet(newPasswordFd) && descriptor(parser.value(newPasswordFd), options.newPassword.fd) != 0))
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "描述符必须是非负整数"));
    // Each secret may come from a descriptor or from a file, not both; with neither it is typed at
    // the terminal later.
    if ((options.password.fd >= 0 && !options.password.file.isEmpty()) ||
        (options.newPassword.fd >= 0 && !options.newPassword.file.isEmpty()))
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "密码只能有一个来源"));
    // Exactly one target is allowed: --printer q --all counts 2 and is refused, and no target
    // counts 0.
    const int targets = (options.printer.isEmpty() ? 0 : 1) + (options.uri.isEmpty() ? 0 : 1) + (options.all ? 1 : 0);
    if (targets != 1)
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "请用 --printer、--uri 或 --all 中的一个指定打印机"));
    if (options.user.isEmpty())
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "请用 --user 指定用户名"));

    // The shape found decides how many arguments are allowed and which of the options below the
    // command may take.
    const CommandShape* shape = find_shape(options.words);
    if (!shape)
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "未知的命令"));
    const int n = argument_count(*shape, options.words);
    // A maxArgs of -1 skips the upper bound, so "users delete a b c" passes with its minimum of 1.
    if (n < shape->minArgs || (shape->maxArgs >= 0 && n > shape->maxArgs))
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "命令的参数数目不对"));
    // A new password for a command that never reads it is refused rather than ignored.
    if (!shape->newPassword && (options.newPassword.fd >= 0 || !options.newPassword.file.isEmpty()))
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "这个命令不需要新密码"));
    if (!shape->takesOutput && !options.output.isEmpty())
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "这个命令不写报表文件"));
    const QString group = options.words[0];
    if (!options.kind.isEmpty() &&
        (group != "accounts" || (options.kind != "admin" && options.kind != "auditor")))
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "--kind 只用于 accounts，值为 admin 或 auditor"));
    if (!options.cpuId.isEmpty() && group != "machines")
        return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "--cpu-id 只用于 machines"));
    // The count check above allows exactly 2 arguments for "switches set", so words[2] and
    // words[3] exist here.
    if (group == "switches" && options.words[1] == "set") {
        static const QStringList functions {"machine-whitelist", "user-whitelist", "copy"};
        if (!functions.contains(options.words[2]) || (options.words[3] != "on" && options.words[3] != "off"))
            return bad(QT_TRANSLATE_NOOP("zeltrak-admin", "switches set 需要功能名和 on 或 off"));
    }
    return 0;
}
