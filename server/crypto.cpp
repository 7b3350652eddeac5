#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace emu::crypto {
namespace {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes available");
    return bytes;
}

std::string digestHex(const EVP_MD* md, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out, &length, md, nullptr) != 1) throw std::runtime_error("digest failed");
    return toHex({reinterpret_cast<const char*>(out), length});
}

}  // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0x0f];
    }
    return hex;
}

std::string randomHex(std::size_t count) {
    return toHex(randomBytes(count));
}

std::string randomDigits(std::size_t count) {
    std::string digits = randomBytes(count);
    for (char& c : digits) c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
    return digits;
}

std::string md5Hex(std::string_view data) {
    return digestHex(EVP_md5(), data);
}

std::string sha256Hex(std::string_view data) {
    return digestHex(EVP_sha256(), data);
}

std::string hmacSha1Hex(std::string_view key, std::string_view text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
              text.size(), out, &length))
        throw std::runtime_error("HMAC failed");
    return toHex({reinterpret_cast<const char*>(out), length});
}

std::string passwordHash(std::string_view password, std::string_view salt) {
    constexpr int kIterations = 10000;
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return toHex({reinterpret_cast<const char*>(out), sizeof out});
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("base64 text has a length that is not a multiple of 4");
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) throw std::invalid_argument("malformed base64 text");
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

}  // namespace emu::crypto
