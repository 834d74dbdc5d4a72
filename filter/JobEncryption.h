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

// Where plaintext and ciphertext copies of encrypted pages go for debugging;
// empty paths (the default) write none. The files are created mode 0600 and
// never through a symbolic link.
struct EncryptDump {
    std::string originalPath;
    std::string encryptedPath;
};
void dumpBlocks(const EncryptDump& dump, const unsigned char* plain, const unsigned char* cipher, size_t n);

}  // namespace zeltrak::filter
