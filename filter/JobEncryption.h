// Encryption of a gray job's page data under a key made for the job.
#pragma once

#include "Sm4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::filter {

// The job key and its cipher context.
struct EncryptKey {
    unsigned char key[16];
    sm4_context ctx;
};

// Fills the key with 16 bytes from the operating system's random source and
// derives its round keys. Returns 0, or -1 when no random bytes were had.
int EncryptGenerateKey(EncryptKey* key);

// Encrypts n bytes into ceil(n / 16) * 16 bytes of `output`, the last block
// filled up with zero bytes. Returns 0 (also for n = 0, which writes nothing).
int EncryptData(const EncryptKey* key, const unsigned char* input, unsigned char* output, size_t n);

// The key as the job header carries it: 24 characters of Base64.
std::string keyText(const EncryptKey& key);

// Plaintext and ciphertext copies of a job's encrypted pages, for debugging;
// closed (the default) writes none.
class EncryptDump {
public:
    EncryptDump() = default;
    ~EncryptDump();
    EncryptDump(const EncryptDump&) = delete;
    EncryptDump& operator=(const EncryptDump&) = delete;

    // Creates both files for the job, mode 0600. Plain page data must reach
    // no one else, so a file that exists already (planted, or a link) is
    // refused, and so is a directory anyone but root and lp can write; an
    // installed build (`testBuild` false) writes only into a directory root
    // owns. Returns false, with a "DEBUG:" line, when no dump is written.
    bool open(const std::string& originalPath, const std::string& encryptedPath, bool testBuild);
    void write(const unsigned char* plain, const unsigned char* cipher, size_t n);

private:
    void close();
    int m_original = -1;
    int m_encrypted = -1;
};

}  // namespace zeltrak::filter
