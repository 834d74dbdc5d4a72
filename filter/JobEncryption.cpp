// Encryption of a gray job's page data under a key made for the job.
#include "JobEncryption.h"

#include "Base64.h"
#include "common/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace zeltrak::filter {

int EncryptGenerateKey(EncryptKey* key)
{
    std::memset(key, 0, sizeof *key);
    size_t got = 0;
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
    base64_encode(key.key, text, sizeof key.key);
    return text;
}

namespace {

void appendTo(const std::string& path, const unsigned char* data, size_t n)
{
    if (path.empty())
        return;
    int fd = open_regular_nofollow(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, data + done, n - done);
        if (w <= 0)
            break;
        done += size_t(w);
    }
    ::close(fd);
}

}  // namespace

void dumpBlocks(const EncryptDump& dump, const unsigned char* plain, const unsigned char* cipher, size_t n)
{
    size_t padded = (n + 15) / 16 * 16;
    std::vector<unsigned char> p(padded, 0);
    std::memcpy(p.data(), plain, n);
    appendTo(dump.originalPath, p.data(), padded);
    appendTo(dump.encryptedPath, cipher, padded);
}

}  // namespace zeltrak::filter
