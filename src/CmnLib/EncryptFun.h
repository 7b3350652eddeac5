// Single DES in CBC mode with PKCS#7 padding and a Base64 cipher text, as the contacts service reads
// the account field; and the ECB/hexadecimal form of EncryptorDES.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class EncryptFun {
public:
    EncryptFun() = delete;

    enum : std::uint32_t { kEncrypt = 0, kDecrypt = 1 };

    // Bundle settings (information dictionary) of the contacts account cipher: the key text, and
    // the initialisation vector as 16 hexadecimal digits.
    static constexpr std::string_view kAccountKeySetting = "ContactsAccountCipherKey";
    static constexpr std::string_view kAccountIVSetting = "ContactsAccountCipherIV";

    // The key of the contacts account field: the bundle setting, else its default.
    static std::string accountCipherKey();

    // DES-CBC of the text's UTF-8 bytes under the key cut or completed with zero bytes to 8 bytes and
    // the configured initialisation vector, in the direction of `context` (kEncrypt, kDecrypt); the
    // result bytes as Base64. The empty text when the cipher fails or the vector setting is malformed.
    static std::string doCipher(std::string_view text, std::string_view key, std::uint32_t context);
    // EncryptorDES::DESEncryptStr.
    static std::optional<std::string> encryptString(std::string_view text, std::string_view key);
    // One line of standard Base64 with "=" padding.
    static std::string encryptStrWithBase64(const platform::Data& bytes);
};
