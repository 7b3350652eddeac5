#include "CmnLib/EncryptorXXTEA.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "CmnLib/DataAdditions.h"
#include "platform/crypto/xxtea.h"
#include "platform/foundation/text.h"

namespace {

using Words = std::vector<std::uint32_t>;

// Little-endian; a last partial word is completed with zero bytes.
Words toWords(const std::uint8_t* bytes, std::size_t n) {
    Words words((n + 3) / 4, 0);
    for (std::size_t i = 0; i < n; ++i) words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    return words;
}

platform::Data toBytes(const Words& words, std::size_t n) {
    platform::Data bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return bytes;
}

// The first four key words; a shorter key is completed with zero words.
std::array<std::uint32_t, 4> keyWords(std::string_view key) {
    const Words words = toWords(reinterpret_cast<const std::uint8_t*>(key.data()), std::min<std::size_t>(key.size(), 16));
    std::array<std::uint32_t, 4> k{};
    std::copy(words.begin(), words.end(), k.begin());
    return k;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> EncryptorXXTEA::XXTEAEncryptStr(std::string_view text, std::string_view key) {
    if (text.empty() || key.empty()) return std::nullopt;
    Words words = toWords(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    words.push_back(static_cast<std::uint32_t>(text.size()));
    platform::crypto::xxteaEncryptWords(words, keyWords(key));
    return toHexString(toBytes(words, words.size() * 4));
}

std::optional<std::string> EncryptorXXTEA::XXTEADEncryptStr(std::string_view hexText, std::string_view key) {
    if (hexText.empty()) return std::nullopt;
    return XXTEADEncryptData(dataForHexString(hexText), key);
}

std::optional<std::string> EncryptorXXTEA::XXTEADEncryptData(const platform::Data& cipher, std::string_view key) {
    if (cipher.empty() || key.empty()) return std::nullopt;
    Words words = toWords(cipher.data(), cipher.size());
    platform::crypto::xxteaDecryptWords(words, keyWords(key));
    // The plain bytes lie in the words before the length word.
    const std::size_t count = words.back();
    if (count > 4 * (words.size() - 1)) return std::nullopt;
    const platform::Data plain = toBytes(words, count);
    std::string text(plain.begin(), plain.end());
    if (!platform::text::isValidUtf8(text)) return std::nullopt;
    return text;
}

std::string EncryptorXXTEA::hexStringForData(const platform::Data& bytes) { return toHexString(bytes); }

platform::Data EncryptorXXTEA::dataForHexString(std::string_view text) {
    platform::Data bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
        int byte = (high < 0 ? 0 : high) * 16;
        if (i + 1 < text.size()) {
            const int low = hexValue(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1]))));
            if (low >= 0) byte += low;
        }
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

void EncryptorXXTEA::TestXXTEA() {
    // A self-test key: it protects nothing.
    const auto cipher = XXTEAEncryptStr("abcdefg", "tkey5");
    std::printf("abc:%s\n", cipher.value_or("").c_str());
    (void)XXTEADEncryptStr(cipher.value_or(""), "tkey5");
}
