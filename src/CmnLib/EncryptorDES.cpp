#include "CmnLib/EncryptorDES.h"

#include <cstdio>

#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/text.h"

namespace {
constexpr std::size_t kDesBlock = 8;
}

std::optional<std::string> EncryptorDES::DESEncryptStr(std::string_view text, std::string_view key) {
    if (text.empty() || platform::text::utf16Length(key) != kDesBlock) return std::nullopt;
    platform::Data plain(text.begin(), text.end());
    plain.resize((plain.size() + kDesBlock - 1) / kDesBlock * kDesBlock, 0);
    const auto cipher = platform::crypto::desEcbEncrypt(platform::crypto::bytesOf(key.substr(0, kDesBlock)),
                                                        platform::crypto::Bytes(plain));
    if (!cipher) return std::nullopt;
    std::string result = platform::text::uppercase(toHexString(*cipher));
    std::fprintf(stderr, "destString:%s\n", result.c_str());
    return result;
}
