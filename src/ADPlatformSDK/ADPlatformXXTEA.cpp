#include "ADPlatformSDK/ADPlatformXXTEA.h"

#include <cstdio>
#include <vector>

#include "platform/crypto/xxtea.h"

namespace {

std::vector<std::uint32_t> toWords(const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::uint32_t> words((length + 3) / 4, 0);
    for (std::size_t i = 0; i < length; ++i) words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    return words;
}

platform::crypto::XxteaKey keyWords(const std::string& key) {
    const auto words = toWords(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    platform::crypto::XxteaKey k{0, 0, 0, 0};
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i) k[i] = words[i];
    return k;
}

platform::Data toBytes(const std::vector<std::uint32_t>& words) {
    platform::Data bytes(words.size() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return bytes;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

std::optional<std::string> ADPlatformXXTEA::XXTEAEncryptStr(const std::string& plain, const std::string& key) {
    if (plain.empty()) return std::nullopt;
    auto words = toWords(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
    words.push_back(static_cast<std::uint32_t>(plain.size()));
    platform::crypto::xxteaEncryptWords(words, keyWords(key));
    return hexStringForData(toBytes(words));
}

std::optional<std::string> ADPlatformXXTEA::XXTEADEncryptData(const platform::Data& cipher, const std::string& key) {
    auto words = toWords(cipher.data(), cipher.size());
    if (words.empty()) return std::nullopt;
    platform::crypto::xxteaDecryptWords(words, keyWords(key));
    const std::uint64_t length = words.back();
    if (length > 4 * static_cast<std::uint64_t>(words.size())) return std::nullopt;
    const auto bytes = toBytes(words);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

std::optional<std::string> ADPlatformXXTEA::XXTEADEncryptStr(const std::string& cipherHex, const std::string& key) {
    if (cipherHex.empty() || key.empty()) return std::nullopt;
    const auto data = dataForHexString(cipherHex);
    if (!data) return std::nullopt;
    return XXTEADEncryptData(*data, key);
}

std::optional<std::string> ADPlatformXXTEA::hexStringForData(const std::optional<platform::Data>& data) {
    if (!data) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data->size() * 2);
    for (const auto byte : *data) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xf];
    }
    return out;
}

std::optional<platform::Data> ADPlatformXXTEA::dataForHexString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    platform::Data out;
    for (std::size_t i = 0; i < text->size(); i += 2) {
        const auto high = hexDigit(static_cast<char>(std::tolower(static_cast<unsigned char>((*text)[i]))));
        const auto low = i + 1 < text->size() ? hexDigit(static_cast<char>(std::tolower(static_cast<unsigned char>((*text)[i + 1])))) : 0;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

bool ADPlatformXXTEA::TestXXTEA() {
    const std::string plain = "advert", key = "cipher";
    const auto hex = XXTEAEncryptStr(plain, key);
    std::printf("%s\n", hex.value_or("").c_str());
    return hex && XXTEADEncryptStr(*hex, key) == plain;
}
