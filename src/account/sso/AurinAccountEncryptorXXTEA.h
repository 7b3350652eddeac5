// The single-sign-on client's cipher: XXTEA with the byte framing and hexadecimal text form that the
// operator's account service speaks (the same framing as the common XXTEA helper).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class AurinAccountEncryptorXXTEA {
public:
    AurinAccountEncryptorXXTEA() = delete;

    // Lower-case hexadecimal cipher text; nullopt for an empty text or key.
    static std::optional<std::string> XXTEAEncryptStr(std::string_view text, std::string_view key);
    // nullopt for empty input, a cipher text that does not decipher, or plain bytes that are not UTF-8.
    static std::optional<std::string> XXTEADEncryptStr(std::string_view hexText, std::string_view key);
    static std::optional<std::string> XXTEADEncryptData(const platform::Data& cipher, std::string_view key);

    static platform::Data dataForHexString(std::string_view text);
    static std::string hexStringForData(const platform::Data& bytes);
};
