// panel_pictures OUT_DIR: pictures of the security function panel and the audit log panel with data from the simulated printer.
//
// The printer runs on the emulated USB bus (run with LD_LIBRARY_PATH naming
// the emulation's folder; tool/screenshots/take-panel-screenshots.sh does);
// a security administrator and an auditor log in through the login dialog.
// Language and scale come from the environment, as for the tool.
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "RecordingPrompter.h"
#include "SimStateText.h"
#include "ToolTranslations.h"
#include "ToolUsbStage.h"
#include "screenshots/WindowPicture.h"

#include "common/Variant.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace tooltest;

namespace {

std::string sample_state()
{
    std::string state = state_header() + state_account(1, "sec1", "secret1") + state_account(2, "aud1", "secret2") +
                        state_switches(1, 0, 1);
    const struct {
        const char* time;
        const char* user;
        const char* host;
        const char* document;
    } jobs[] = {{"20260105091512", "zhangwei", "finance-pc01", "季度报表.xlsx"},
                {"20260105093003", "lina", "hr-laptop", "合同草稿.docx"},
                {"20260105101744", "wangfang", "design-ws2", "poster-final.pdf"},
                {"20260105113020", "zhangwei", "finance-pc01", "expenses.pdf"},
                {"20260105140211", "chenjie", "lab-pc07", "实验记录.pdf"}};
    int pages = 3;
    for (const auto& j : jobs)
        state += state_print_job(j.time, j.user, j.host, j.document, 3, 1, 1, 1, pages += 4);
    return state;
}

}  // namespace

int main(int argc, char** argv)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: panel_pictures OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(".");
    if (!usb_test_ready())
        return 1;
    install_translations(app);
    QTemporaryDir home;
    use_tool_home(home.path());
    ToolUsbStage stage;
    if (!stage.ok() || !stage.restartWithState(sample_state())) {
        std::fprintf(stderr, "panel_pictures: %s\n", stage.error().c_str());
        return 1;
    }
    RecordingPrompter boxes;
    bool ok = true;

    FingerprinterToolDialog* login = new FingerprinterToolDialog;
    QDialog* window = click_login(*login, stage.queue(), "sec1", "secret1");
    if (window) {
        window->findChild<QPushButton*>("SecurityFuncSetting")->click();
        ok = save_window_picture(window, out.filePath("security-functions.png")) && ok;
        delete window;
    }
    delete login;
    login = new FingerprinterToolDialog;
    QDialog* auditor = click_login(*login, stage.queue(), "aud1", "secret2");
    if (auditor) {
        auditor->findChild<QPushButton*>("AuditorDailyMgnSel")->click();
        ok = save_window_picture(auditor, out.filePath("audit-logs.png")) && ok;
        delete auditor;
    }
    delete login;
    for (const QString& box : boxes.boxes)
        std::fprintf(stderr, "panel_pictures: box %s\n", qPrintable(box));
    return ok && window && auditor && boxes.boxes.isEmpty() ? 0 : 1;
}
