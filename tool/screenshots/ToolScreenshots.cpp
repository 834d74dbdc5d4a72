// krvtool_screenshots OUT_DIR: pictures of the login dialog and the three role windows as the tool shows them.
//
// The role windows are built as after a login of each role (no printer is
// asked); the language and the scale come from the environment (LANG,
// QT_SCALE_FACTOR), as for the tool.
#include "AuditorSelectionFunctionDialog.h"
#include "FileRecord.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "LoginWindow.h"
#include "PCInfoDialog.h"
#include "SelectionFunctionDialog.h"
#include "ToolTranslations.h"
#include "PrintingPrompter.h"
#include "WindowPicture.h"

#include "common/Variant.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

FileRecord_Tag list_entry(FileRecord_Tag::Text key, const QString& name, const char* digits14, bool ticked)
{
    FileRecord_Tag e;
    std::memset(&e, 0, sizeof e);
    e.set(key, name);
    e.set(FileRecord_Tag::Name, name);
    e.set(FileRecord_Tag::CpuId, "0123456789ABCDEF");
    e.set(FileRecord_Tag::Date, date_text(digits14));
    e.sortKey = date_sort_key(digits14);
    e.checked = ticked ? 1 : 0;
    return e;
}

// The security administrator's machine and user panels with a few entries
// as a login downloads them, one of them ticked.
bool save_whitelist_pictures(const QDir& out)
{
    gPermission = 1;
    m_DeviceList = {list_entry(FileRecord_Tag::PcId, "finance-pc-01", "20260105091500", false),
                    list_entry(FileRecord_Tag::PcId, "design-ws-07", "20260211143012", true),
                    list_entry(FileRecord_Tag::PcId, "reception", "20260302080005", false)};
    m_NormalList = {list_entry(FileRecord_Tag::Name, QString::fromUtf8("张伟"), "20260105091800", false),
                    list_entry(FileRecord_Tag::Name, "m.keller", "20260120110203", true),
                    list_entry(FileRecord_Tag::Name, QString::fromUtf8("李娜"), "20260301170544", false),
                    list_entry(FileRecord_Tag::Name, "ops,night", "20260302081500", false)};
    bool ok = true;
    const struct {
        const char* button;
        const char* file;
    } panels[] = {{"NormalAuth", "user-whitelist.png"}, {"DeviceAuth", "machine-whitelist.png"}};
    for (const auto& p : panels) {
        SelectionFunctionDialog window;
        window.DisplaySelectionFunction();
        window.findChild<QPushButton*>(p.button)->click();
        ok = save_window_picture(&window, out.filePath(p.file)) && ok;
    }
    PCInfoDialog details;
    details.ShowInfo(L"design-ws-07", L"0123456789ABCDEF", L"", L"2026.02.11_14:30:12");
    ok = save_window_picture(&details, out.filePath("machine-details.png")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: krvtool_screenshots OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(".");
    // The windows' index files go to a scratch settings folder.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    install_translations(app);
    // Without a printer some windows report a failed read: printed, not shown.
    PrintingPrompter boxes("krvtool_screenshots");
    set_prompter(&boxes);

    bool ok = true;
    FingerprinterToolDialog* login = make_login_window();
    login->findChild<QLineEdit*>("LoginUserName")->setText("Admin");
    login->findChild<QLineEdit*>("LoginPassword")->setText("password");
    ok = save_window_picture(login, out.filePath("login.png")) && ok;
    delete login;

    const struct {
        int role;
        const char* file;
    } roles[] = {{0, "super-administrator.png"}, {1, "security-administrator.png"}, {2, "auditor.png"}};
    for (const auto& r : roles) {
        gPermission = r.role;
        if (r.role == 2) {
            AuditorSelectionFunctionDialog window;
            window.AuditorDisplaySelectionFunction();
            ok = save_window_picture(&window, out.filePath(r.file)) && ok;
        } else {
            SelectionFunctionDialog window;
            window.DisplaySelectionFunction();
            if (r.role == 1)
                window.receivePasswordCommand();
            ok = save_window_picture(&window, out.filePath(r.file)) && ok;
        }
    }
    ok = save_whitelist_pictures(out) && ok;
    set_prompter(nullptr);
    return ok ? 0 : 1;
}
