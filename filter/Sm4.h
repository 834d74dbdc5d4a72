// The SM4 block cipher (GB/T 32907-2016), ECB mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zeltrak::filter {

inline constexpr int SM4_ENCRYPT = 1;
inline constexpr int SM4_DECRYPT = 0;

struct sm4_context {
    int mode;              // SM4_ENCRYPT or SM4_DECRYPT
    uint32_t sk[32];       // round keys
};

// Derives the encryption round keys from a 16-byte key.
void sm4_setkey_enc(sm4_context* ctx, const unsigned char key[16]);
// Derives the decryption round keys (the printer's direction; the job-stream
// reader uses it).
void sm4_setkey_dec(sm4_context* ctx, const unsigned char key[16]);
// Encrypts or decrypts `length` bytes, a multiple of 16, block by block.
// A trailing partial block is left untouched.
void sm4_crypt_ecb(const sm4_context* ctx, int mode, size_t length, const unsigned char* input,
                   unsigned char* output);

}  // namespace zeltrak::filter
