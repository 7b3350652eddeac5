#include "CmnLib/EncryptFun.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "CmnLib/DataAdditions.h"
#include "CmnLib/EncryptorDES.h"
#include "CmnLib/EncryptorXXTEA.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/bundle.h"

namespace {

constexpr std::string_view kDefaultAccountKey = "Hbnr2t47";
constexpr std::string_view kDefaultAccountIV = "1234567890ABCDEF";
constexpr std::size_t kBlock = 8;

std::optional<std::string> setting(std::string_view key) {
    auto text = platform::Bundle::main().objectForInfoDictionaryKey(key).asText();
    if (text && text->empty()) return std::nullopt;
    return text;
}

// nullopt, after a log line, when the setting is not 16 hexadecimal digits.
std::optional<std::array<std::uint8_t, kBlock>> accountIV() {
    const std::string hex = setting(EncryptFun::kAccountIVSetting).value_or(std::string(kDefaultAccountIV));
    const bool wellFormed = hex.size() == 2 * kBlock && std::all_of(hex.begin(), hex.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!wellFormed) {
        std::fprintf(stderr, "EncryptFun: the setting %.*s is not %zu hexadecimal digits\n",
                     static_cast<int>(EncryptFun::kAccountIVSetting.size()), EncryptFun::kAccountIVSetting.data(),
                     2 * kBlock);
        return std::nullopt;
    }
    const platform::Data bytes = EncryptorXXTEA::dataForHexString(hex);
    std::array<std::uint8_t, kBlock> iv{};
    std::copy(bytes.begin(), bytes.end(), iv.begin());
    return iv;
}

}  // namespace

std::string EncryptFun::accountCipherKey() {
    return setting(kAccountKeySetting).value_or(std::string(kDefaultAccountKey));
}

std::string EncryptFun::doCipher(std::string_view text, std::string_view key, std::uint32_t context) {
    if (context != kEncrypt && context != kDecrypt) return {};
    const auto iv = accountIV();
    if (!iv) return {};
    std::array<std::uint8_t, kBlock> key8{};
    std::copy_n(key.begin(), std::min(key.size(), kBlock), key8.begin());
    const auto direction = context == kEncrypt ? platform::crypto::Direction::Encrypt : platform::crypto::Direction::Decrypt;
    const auto result = platform::crypto::desCbc(direction, key8, *iv, platform::crypto::bytesOf(text));
    return result ? encryptStrWithBase64(*result) : std::string();
}

std::optional<std::string> EncryptFun::encryptString(std::string_view text, std::string_view key) {
    return EncryptorDES::DESEncryptStr(text, key);
}

std::string EncryptFun::encryptStrWithBase64(const platform::Data& bytes) { return base64Encoding(bytes); }
