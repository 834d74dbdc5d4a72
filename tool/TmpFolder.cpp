// Building the settings folder under the user's home.
#include "TmpFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// An existing path counts only if it is a directory; otherwise it is made with mode 0700. EEXIST
// also counts as success, for when the folder appears between stat and mkdir.
bool ensure_dir(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (stat(name.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(name.constData(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

QString CTmpFolder::GetTmpFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return QString();
    const QString base = QFile::decodeName(home);
    const QString tmpsave = base + "/tmpsave";
    const QString settings = tmpsave + "/settings";
    // mkdir makes no parents, so each level is checked in order; the short circuit stops at the
    // first one that fails.
    if (!ensure_dir(base) || !ensure_dir(tmpsave) || !ensure_dir(settings))
        return QString();
    return settings;
}
