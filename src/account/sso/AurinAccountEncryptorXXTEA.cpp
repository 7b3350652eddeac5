#include "account/sso/AurinAccountEncryptorXXTEA.h"

#include "CmnLib/EncryptorXXTEA.h"

namespace {

// Text up to its first zero byte, as the service's clients read texts.
std::string_view untilZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::optional<std::string> AurinAccountEncryptorXXTEA::XXTEAEncryptStr(std::string_view text, std::string_view key) {
    return EncryptorXXTEA::XXTEAEncryptStr(untilZero(text), untilZero(key));
}

std::optional<std::string> AurinAccountEncryptorXXTEA::XXTEADEncryptStr(std::string_view hexText, std::string_view key) {
    if (hexText.empty() || key.empty()) return std::nullopt;
    return EncryptorXXTEA::XXTEADEncryptStr(hexText, untilZero(key));
}

std::optional<std::string> AurinAccountEncryptorXXTEA::XXTEADEncryptData(const platform::Data& cipher,
                                                                        std::string_view key) {
    return EncryptorXXTEA::XXTEADEncryptData(cipher, untilZero(key));
}

platform::Data AurinAccountEncryptorXXTEA::dataForHexString(std::string_view text) {
    return EncryptorXXTEA::dataForHexString(text);
}

std::string AurinAccountEncryptorXXTEA::hexStringForData(const platform::Data& bytes) {
    return EncryptorXXTEA::hexStringForData(bytes);
}
