// The advertising SDK's parameter cipher: XXTEA with the plain text's length appended as one more
// word, keyed by the first 16 bytes of a key text, written as lowercase hexadecimal.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class ADPlatformXXTEA {
public:
    // nullopt when the plain text is empty.
    static std::optional<std::string> XXTEAEncryptStr(const std::string& plain, const std::string& key);
    // nullopt when the length word does not fit the data.
    static std::optional<std::string> XXTEADEncryptData(const platform::Data& cipher, const std::string& key);
    // nullopt unless both texts are non-empty.
    static std::optional<std::string> XXTEADEncryptStr(const std::string& cipherHex, const std::string& key);
    static std::optional<std::string> hexStringForData(const std::optional<platform::Data>& data);
    // Lower-cased, two characters a byte (high half first); other characters count as 0, and a final
    // single character gives a byte with only its high half.
    static std::optional<platform::Data> dataForHexString(const std::optional<std::string>& text);
    // Encrypts a fixed short text, prints the hexadecimal form and decrypts it again; true when the
    // round trip gives the text back.
    static bool TestXXTEA();
};
