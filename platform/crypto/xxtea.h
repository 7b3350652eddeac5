// The XXTEA block routine (corrected Block TEA) on little-endian 32-bit words, 128-bit key.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform::crypto {

using XxteaKey = std::array<std::uint32_t, 4>;

// Enciphers or deciphers the words in place as one block of 6 + 52 / n rounds; fewer than two words are left as they are.
void xxteaEncryptWords(std::span<std::uint32_t> v, const XxteaKey& k);
void xxteaDecryptWords(std::span<std::uint32_t> v, const XxteaKey& k);

}  // namespace platform::crypto
