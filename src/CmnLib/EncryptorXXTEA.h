// XXTEA (corrected block TEA) over text, with a lower-case hexadecimal cipher text. The framing
// appends the plain byte count as a last word before enciphering.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class EncryptorXXTEA {
public:
    EncryptorXXTEA() = delete;

    // nullopt for an empty text or key.
    static std::optional<std::string> XXTEAEncryptStr(std::string_view text, std::string_view key);
    // nullopt for empty input, an implausible length word or plain bytes that are not UTF-8.
    static std::optional<std::string> XXTEADEncryptStr(std::string_view hexText, std::string_view key);
    static std::optional<std::string> XXTEADEncryptData(const platform::Data& cipher, std::string_view key);

    static std::string hexStringForData(const platform::Data& bytes);
    // Lenient: two characters per byte, a character that is no hexadecimal digit counts as 0 in the
    // first place and is ignored in the second; a single last character gives its value x 16.
    static platform::Data dataForHexString(std::string_view text);

    // Self-test: enciphers "abcdefg", prints "abc:<hex>" and deciphers it again.
    static void TestXXTEA();
};
