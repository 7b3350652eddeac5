// Digests, random values and password hashing of the emulator (OpenSSL underneath).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace emu::crypto {

// Lower-case hexadecimal of the bytes.
std::string toHex(std::string_view bytes);
// `count` random bytes as lower-case hexadecimal.
std::string randomHex(std::size_t count);
// `count` random decimal digits.
std::string randomDigits(std::size_t count);

std::string md5Hex(std::string_view data);
std::string sha256Hex(std::string_view data);
// HMAC-SHA1 of `text` keyed with `key`, as 40 lower-case hexadecimal digits.
std::string hmacSha1Hex(std::string_view key, std::string_view text);
// PBKDF2-HMAC-SHA256 of the password with the salt, as hexadecimal.
std::string passwordHash(std::string_view password, std::string_view salt);

// Compares without leaking the position of the first difference.
bool sameText(std::string_view a, std::string_view b);

// Decodes standard base64; throws std::invalid_argument on malformed input.
std::string base64Decode(std::string_view text);

// XXTEA as the client's agents frame it: little-endian words, a last word holding the plain length,
// the key's first 16 bytes as four words; cipher text as hexadecimal (either case read, lower written).
std::optional<std::string> xxteaDecipherHex(const std::string& hex, const std::string& key);
std::string xxteaEncipherHex(const std::string& plain, const std::string& key);

}  // namespace emu::crypto
