// StoreFile: one open of the shared status store, read into settings and written back whole.
#pragma once

#include "common/SettingsFile.h"

namespace zeltrak {

// The store's name is fixed and lives in a world-writable directory, so the
// store is opened only by descriptor, without following symbolic links. The
// caller holds the store lock for the object's whole life, so no other
// process sees the store between truncation and the end of the write.
class StoreFile {
public:
    enum class Access { Read, Write };

    // Opens the store (creating it, mode 0666, for Write) and reads it. A
    // store that does not exist yet reads as empty.
    explicit StoreFile(Access access);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool isOpen() const { return m_open; }
    SettingsFile& settings() { return m_settings; }

    // Write access: replaces the store's contents with the settings. 0, or
    // -1 when the store could not be written.
    int commit();

private:
    Access m_access;
    int m_fd = -1;
    bool m_open = false;
    SettingsFile m_settings;
};

}  // namespace zeltrak
