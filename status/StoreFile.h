// StoreFile: one open of the shared status store, worked on through a private settings copy.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace zeltrak {

// The store's name is fixed and lives in a world-writable directory, so the
// store is opened only by descriptor, without following symbolic links, and
// QSettings never touches that path: it works on a private copy in a
// directory of this process, which commit() writes back over the store. The
// caller holds the store lock for the object's whole life, so no other
// process sees the store between truncation and the end of the write.
class StoreFile {
public:
    enum class Access { Read, Write };

    // Opens the store (creating it, mode 0666, for Write) and loads it into
    // the private copy. A store that does not exist yet reads as empty.
    explicit StoreFile(Access access);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool isOpen() const { return m_settings != nullptr; }
    QSettings& settings() { return *m_settings; }

    // Write access: syncs the settings and replaces the store's contents with
    // them. 0, or -1 when the settings or the store could not be written.
    int commit();

private:
    bool load(const QString& copy);

    Access m_access;
    int m_fd = -1;
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

// Copies at most max bytes of text into a record's field of N bytes (max <
// N), never splitting a UTF-8 sequence, and zero-fills the rest.
void copy_utf8(char* field, size_t fieldSize, const QByteArray& text, size_t max);

}  // namespace zeltrak
