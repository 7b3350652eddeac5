/*
 * Enciphers and deciphers words in place with XXTEA: decryption walks words and running sum
 * backwards, so each step undoes its counterpart through the same mixing function.
 */
#include "xxtea.h"

namespace platform::crypto {

namespace {

constexpr std::uint32_t kXxteaDelta = 0x9E3779B9;

std::uint32_t xxteaMix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                       const XxteaKey& k) {
    // The key word varies with position and round: p = 5 and e = 2 pick k[1 ^ 2] = k[3].
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

}  // namespace

void xxteaEncryptWords(std::span<std::uint32_t> v, const XxteaKey& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t z = v[n - 1], y, sum = 0;
    // Short blocks get more rounds: 2 words take 6 + 26 = 32, 60 words take 6.
    for (std::size_t rounds = 6 + 52 / n; rounds > 0; --rounds) {
        sum += kXxteaDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += xxteaMix(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += xxteaMix(sum, y, z, p, e, k);
    }
}

void xxteaDecryptWords(std::span<std::uint32_t> v, const XxteaKey& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    const std::size_t rounds = 6 + 52 / n;
    // Starts at the sum the last encryption round used, wrapped modulo 2^32 as the repeated
    // additions were.
    std::uint32_t sum = static_cast<std::uint32_t>(rounds * kXxteaDelta), y = v[0], z;
    for (std::size_t r = rounds; r > 0; --r) {
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= xxteaMix(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= xxteaMix(sum, y, z, p, e, k);
        sum -= kXxteaDelta;
    }
}

}  // namespace platform::crypto
