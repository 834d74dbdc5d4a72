// Encryption of a gray job's page data under a key made for the job.
#include "JobEncryption.h"

#include "Base64.h"
#include "common/SafeText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace zeltrak::filter {

int EncryptGenerateKey(EncryptKey* key)
{
    std::memset(key, 0, sizeof *key);
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so it is called until all 16 are in. EINTR is
    // retried, and any other failure or a zero return gives -1 before the round keys are set.
    while (got < sizeof key->key) {
        ssize_t n = getrandom(key->key + got, sizeof key->key - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        got += size_t(n);
    }
    sm4_setkey_enc(&key->ctx, key->key);
    return 0;
}

int EncryptData(const EncryptKey* key, const unsigned char* input, unsigned char* output, size_t n)
{
    // Whole blocks are encrypted directly. For n = 37, 32 bytes go straight through and the last 5
    // are zero-padded into one more block at output + 32, which makes 48 bytes in all.
    size_t whole = n / 16 * 16;
    sm4_crypt_ecb(&key->ctx, SM4_ENCRYPT, whole, input, output);
    if (whole < n) {
        unsigned char last[16] = {};
        std::memcpy(last, input + whole, n - whole);
        sm4_crypt_ecb(&key->ctx, SM4_ENCRYPT, 16, last, output + whole);
    }
    return 0;
}

std::string keyText(const EncryptKey& key)
{
    char text[32];
    // 16 key bytes make 24 Base64 characters, and the returned string is taken from the buffer up
    // to its first zero byte.
    base64_encode(key.key, text, sizeof key.key);
    return text;
}

namespace {

void writeAll(int fd, const unsigned char* data, size_t n)
{
    size_t done = 0;
    // A partial write continues from where it stopped and EINTR is retried. A closed descriptor or
    // any other error ends the copy quietly.
    while (fd >= 0 && done < n) {
        ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        done += size_t(w);
    }
}

// Why the directory of `path` cannot take the dump; empty when it can.
std::string directoryProblem(const std::string& path, bool testBuild)
{
    const size_t slash = path.rfind('/');
    // With no slash the directory is the current one, and with a lone leading slash it is the
    // root: "dump" gives ".", "/dump" gives "/" and "/var/x/dump" gives "/var/x".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // lstat is used, so a symbolic link in place of the directory fails the S_ISDIR test.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "its directory is not a directory";
    if (!testBuild && st.st_uid != 0)
        return "its directory is not owned by root";
    const struct passwd* lp = ::getpwnam("lp");
    // Without an lp account both ids fall back to 0, so only root passes the owner and group
    // checks.
    const uid_t lpUid = lp ? lp->pw_uid : 0;
    const gid_t lpGid = lp ? lp->pw_gid : 0;
    const bool ownerOk = st.st_uid == 0 || st.st_uid == lpUid;
    const bool groupOk = !(st.st_mode & S_IWGRP) || st.st_gid == 0 || st.st_gid == lpGid;
    if (!ownerOk || !groupOk || (st.st_mode & S_IWOTH))
        return "users other than root and lp can write its directory";
    return {};
}

}  // namespace

EncryptDump::~EncryptDump()
{
    close();
}

void EncryptDump::close()
{
    // Each descriptor is reset to -1, so calling close again, or running the destructor after it,
    // closes nothing twice.
    for (int* fd : {&m_original, &m_encrypted}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool EncryptDump::open(const std::string& originalPath, const std::string& encryptedPath, bool testBuild)
{
    close();
    for (const std::string* path : {&originalPath, &encryptedPath}) {
        std::string problem = directoryProblem(*path, testBuild);
        int fd = -1;
        if (problem.empty()) {
            // O_EXCL: a new file or none; it fails on any name already
            // there, a link or a FIFO included.
            fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                problem = errno == EEXIST ? "the file exists" : std::strerror(errno);
            else
                ::fchmod(fd, 0600);  // whatever the umask
        }
        if (fd < 0) {
            std::fprintf(stderr, "DEBUG: No encryption dump to %s: %s\n", safe_text(*path).c_str(),
                         problem.c_str());
            // Failing on the second path closes the first as well, so the dump holds either both
            // descriptors or none.
            close();
            return false;
        }
        (path == &originalPath ? m_original : m_encrypted) = fd;
    }
    return true;
}

void EncryptDump::write(const unsigned char* plain, const unsigned char* cipher, size_t n)
{
    if (m_original < 0 || m_encrypted < 0)
        return;
    // The plaintext is zero-padded to the size EncryptData writes, so both files stay aligned
    // block for block. For n = 37 each file gets 48 bytes, and `cipher` must hold all of them.
    size_t padded = (n + 15) / 16 * 16;
    std::vector<unsigned char> p(padded, 0);
    std::memcpy(p.data(), plain, n);
    writeAll(m_original, p.data(), padded);
    writeAll(m_encrypted, cipher, padded);
}

}  // namespace zeltrak::filter
