// Turning an encrypted page's K data back into its JBIG stream.
#include "PageDecryption.h"

#include "filter/Sm4.h"

namespace zeltrak::sim {

PlaneDecryptor make_page_decryptor(const std::vector<uint8_t>& key)
{
    if (key.size() != 16)
        return {};
    filter::sm4_context ctx;
    filter::sm4_setkey_dec(&ctx, key.data());
    return [ctx](std::span<const uint8_t> cipher, std::vector<uint8_t>& plain) {
        if (cipher.size() % 16 != 0)
            return -1;
        plain.resize(cipher.size());
        filter::sm4_crypt_ecb(&ctx, filter::SM4_DECRYPT, cipher.size(), cipher.data(), plain.data());
        return 0;
    };
}

}  // namespace zeltrak::sim
