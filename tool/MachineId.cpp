// Reading this computer's identity text.
#include "MachineId.h"

#include "common/SystemPaths.h"

#include <cstdio>
#include <cstring>

QString ReadDeviceID()
{
    const std::string path = zeltrak::paths::resolve(zeltrak::paths::kHostIdentityFile);
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return QString();
    char line[64] = {};
    if (!std::fgets(line, sizeof line, f))
        line[0] = '\0';
    std::fclose(f);
    size_t n = std::strlen(line);
    if (n > 1)
        line[n - 1] = '\0';
    return QString::fromLocal8Bit(line);
}

QString machine_id()
{
    const QString id = ReadDeviceID();
    return id.isEmpty() ? QStringLiteral("0123456789ABCD") : id;
}
