// Reading and writing one key of the application settings file.
#include "common/AppSettings.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"

#include <QSettings>

namespace {

// The tool variant gets the tool's settings file; every other variant gets the library's. Either
// name goes through zeltrak::paths::resolve before QSettings opens it.
QString settings_path(zeltrak::Variant v)
{
    const char* path = v == zeltrak::Variant::Tool ? zeltrak::paths::kToolSettingsFile
                                                     : zeltrak::paths::kLibrarySettingsFile;
    return QString::fromStdString(zeltrak::paths::resolve(path));
}

}  // namespace

bool appSettings(const QString& key, QVariant& value, const QVariant& defaultValue, bool write)
{
    const zeltrak::Variant v = zeltrak::variant();
    QSettings settings(settings_path(v), QSettings::NativeFormat);
    // A write never changes value. The read-back after sync uses defaultValue, so the log shows
    // what the file now yields for key, not what was asked to be stored.
    if (write) {
        settings.setValue(key, value);
        settings.sync();
        QVariant stored = settings.value(key, defaultValue);
        if (v == zeltrak::Variant::Library)
            pklog("set key %s value:%s", key.toLatin1().constData(), zeltrak::safe_text(stored.toString().toUtf8().constData(), 256).c_str());
    } else {
        value = settings.value(key, defaultValue);
        if (v == zeltrak::Variant::Library)
            pklog("get key %s value:%s", key.toLatin1().constData(), zeltrak::safe_text(value.toString().toUtf8().constData(), 256).c_str());
    }
    // Nothing is checked, so a failed sync or an unreadable file still returns true.
    return true;
}
