// Single DES in ECB mode with an upper-case hexadecimal cipher text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class EncryptorDES {
public:
    EncryptorDES() = delete;

    // The key must be exactly 8 characters; a last partial block is completed with zero bytes.
    // nullopt for an empty text, a wrong key length or a cipher error.
    static std::optional<std::string> DESEncryptStr(std::string_view text, std::string_view key);
};
