#include "CmnLib/TripleDES.h"

#include <algorithm>
#include <array>

#include "platform/crypto/crypto.h"

namespace {

std::optional<platform::Data> tripleDES(platform::crypto::Direction direction, const platform::Data& bytes,
                                        std::string_view key) {
    std::array<std::uint8_t, 24> key24{};
    std::copy_n(key.begin(), std::min(key.size(), key24.size()), key24.begin());
    return platform::crypto::tripleDesEcb(direction, key24, bytes);
}

}  // namespace

std::optional<platform::Data> tripleDESEncrypt(const platform::Data& bytes, std::string_view key) {
    return tripleDES(platform::crypto::Direction::Encrypt, bytes, key);
}

std::optional<platform::Data> tripleDESDecrypt(const platform::Data& bytes, std::string_view key) {
    return tripleDES(platform::crypto::Direction::Decrypt, bytes, key);
}
