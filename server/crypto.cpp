/*
 * Wraps OpenSSL's digests, HMAC, PBKDF2 and random bytes, and adds a hand-written XXTEA. Binary
 * results pass through toHex, so callers get text. On the XXTEA path, hexadecimal becomes bytes,
 * then words, which are ciphered in place and turned back into bytes. A failing OpenSSL call or
 * malformed base64 throws, while xxteaDecipherHex answers unusable input with nullopt. The
 * functions share no mutable state and can be called in any order.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace emu::crypto {
namespace {

// A count of zero skips RAND_bytes and gives an empty string; any result other than 1 throws, so
// unfilled bytes don't get out.
std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes available");
    return bytes;
}

// EVP_Digest sets length to what the chosen digest wrote, 16 bytes for MD5 or 32 for SHA-256, and
// only that part of the buffer is converted.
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
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes: 0xAF gives
    // digits[10] and digits[15], "af".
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
    // The inner cast keeps the remainder from being negative: byte 251 becomes '1'.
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
    // The iteration count, digest and output size all shape the result, so changing one makes
    // earlier hashes stop matching. The 32 bytes become 64 hexadecimal digits.
    constexpr int kIterations = 10000;
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return toHex({reinterpret_cast<const char*>(out), sizeof out});
}

bool sameText(std::string_view a, std::string_view b) {
    // The sizes must agree first, because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("base64 text has a length that is not a multiple of 4");
    // Four characters decode to three bytes, padding included, so this is the room EVP_DecodeBlock
    // needs.
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) throw std::invalid_argument("malformed base64 text");
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // "QQ==" decodes to three bytes, and its two '=' take the result down to one.
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// --- XXTEA: little-endian words, a last word holding the plain length, the key's first 16 bytes as four words.

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
using XxteaKey = std::array<std::uint32_t, 4>;

int hexDigit(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Rounds up to whole words and leaves the missing high bytes zero: five bytes make two words, and
// "abcd" makes 0x64636261.
std::vector<std::uint32_t> words(std::string_view bytes) {
    std::vector<std::uint32_t> v((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        v[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    return v;
}

// The inverse of words(), except that the zero padding stays; xxteaDecipherHex cuts it off.
std::string wordBytes(const std::vector<std::uint32_t>& v) {
    std::string bytes(v.size() * 4, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(v[i / 4] >> (8 * (i % 4)));
    return bytes;
}

// A key under 16 bytes is filled up with zeros; bytes beyond the sixteenth have no effect.
XxteaKey keyWords(std::string_view key) {
    const auto v = words(key.substr(0, 16));
    XxteaKey k{};
    std::copy(v.begin(), v.end(), k.begin());
    return k;
}

// The mixing step common to both directions. It relies on unsigned wrap-around, and (p & 3) ^ e
// stays within 0 to 3, a valid key index.
std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e, const XxteaKey& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encipher(std::vector<std::uint32_t>& v, const XxteaKey& k) {
    // At least one word is needed, for n - 1 and the division. Short texts get more rounds: two
    // words take 6 + 26 = 32, sixty take 6.
    const std::size_t n = v.size();
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n), sum = 0, z = v[n - 1], y;
    do {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            // The new value becomes z for the next word, so the words must be done in this order.
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        // The last word's right-hand neighbour is the first, already changed in this round; p is n
        // - 1 here.
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void decipher(std::vector<std::uint32_t>& v, const XxteaKey& k) {
    const std::size_t n = v.size();
    // Starts from the sum that encipher ended with, modulo 2^32, and undoes the rounds and the
    // words within them in reverse order.
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n), sum = rounds * kDelta, y = v[0], z;
    do {
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

}  // namespace

std::optional<std::string> xxteaDecipherHex(const std::string& hex, const std::string& key) {
    // Eight digits make a word, so this check also guarantees that hex[i + 1] exists in the loop.
    if (hex.empty() || hex.size() % 8 != 0 || key.empty()) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    std::vector<std::uint32_t> v = words(bytes);
    if (v.size() < 2) return std::nullopt;
    decipher(v, keyWords(key));
    const std::uint32_t length = v.back();
    // The length must fit the words before it, at most 8 for three words; a larger one means a
    // wrong key or damaged text.
    if (length > 4 * (v.size() - 1)) return std::nullopt;
    return wordBytes(v).substr(0, length);
}

std::string xxteaEncipherHex(const std::string& plain, const std::string& key) {
    std::vector<std::uint32_t> v = words(plain);
    // The length goes in as a word of its own so that deciphering can tell padding from text:
    // "hello" makes two words plus the length 5, hence 24 hexadecimal digits.
    v.push_back(static_cast<std::uint32_t>(plain.size()));
    encipher(v, keyWords(key));
    return toHex(wordBytes(v));
}

}  // namespace emu::crypto
