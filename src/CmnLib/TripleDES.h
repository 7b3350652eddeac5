// Three-key triple DES in ECB mode with PKCS#7 padding over byte buffers (NSData(TripleDES)). The
// key is the text's UTF-8 bytes in a 24-byte block completed with zero bytes (longer keys are cut).
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/value.h"

// nullopt when the cipher reports an error (for example a wrong padding on decryption).
std::optional<platform::Data> tripleDESEncrypt(const platform::Data& bytes, std::string_view key);
std::optional<platform::Data> tripleDESDecrypt(const platform::Data& bytes, std::string_view key);
