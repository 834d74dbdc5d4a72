// Reading this computer's identity text.
#include "MachineId.h"

#include "common/SystemPaths.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

QString ReadDeviceID()
{
    const std::string path = zeltrak::paths::resolve(zeltrak::paths::kHostIdentityFile);
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return QString();
    char line[64] = {};
    // fgets reads at most 63 bytes. A failed read leaves the line empty, which gives an empty
    // result.
    if (!std::fgets(line, sizeof line, f))
        line[0] = '\0';
    std::fclose(f);
    // The last byte is dropped as the line end whenever the line is longer than one byte. A
    // one-byte line is kept whole.
    size_t n = std::strlen(line);
    if (n > 1)
        line[n - 1] = '\0';
    return QString::fromLocal8Bit(line);
}

QString machine_id()
{
    const QString id = ReadDeviceID();
    // An empty identity, whether from an unreadable file or an empty line, is replaced by the
    // fixed text.
    return id.isEmpty() ? QStringLiteral("0123456789ABCD") : id;
}

QString this_computer_pc_id()
{
    char host[256] = {};
    // Passing one byte less than the buffer keeps the last byte zero, so the host name is
    // terminated even when it is cut short.
    gethostname(host, sizeof host - 1);
    return QString::fromLocal8Bit(host);
}

QString this_computer_cpu_id()
{
    const QString id = ReadDeviceID();
    return id.isEmpty() ? QStringLiteral("0123456789ABCDEF") : id;
}
