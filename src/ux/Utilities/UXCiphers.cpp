#include "ux/Utilities/UXCiphers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/crypto/keychain.h"
#include "platform/crypto/xxtea.h"
#include "platform/foundation/bundle.h"

namespace {

std::string hexOf(const platform::Data& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (const auto byte : data) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-8 bytes of a text up to its first zero byte.
platform::Data utf8Bytes(const std::string& text) {
    const auto end = text.find('\0');
    const std::string_view bytes(text.data(), end == std::string::npos ? text.size() : end);
    return platform::Data(bytes.begin(), bytes.end());
}

}  // namespace

// --- 3DES

platform::Data UXTripleDES::hexStr2ByteArr(const std::string& hex) {
    platform::Data out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = std::max(hexDigit(hex[i]), 0);
        if (i + 1 < hex.size())
            out.push_back(static_cast<std::uint8_t>(high * 16 + std::max(hexDigit(hex[i + 1]), 0)));
        else
            out.push_back(static_cast<std::uint8_t>(high));
    }
    return out;
}

platform::Data UXTripleDES::initializationVector() {
    return hexStr2ByteArr(platform::Bundle::main().objectForInfoDictionaryKey("UXTripleDESIV").toText());
}

std::string UXTripleDES::fixedKey() {
    return platform::Bundle::main().objectForInfoDictionaryKey("UXTripleDESKey").toText();
}

std::string UXTripleDES::TripleDES(const std::string& text, Operation operation, const std::string& keyHex) {
    platform::Data key = hexStr2ByteArr(keyHex);
    if (key.size() < 24) return {};
    key.resize(24);
    const platform::Data iv = initializationVector();
    if (iv.size() != 8) return {};
    if (operation == kEncrypt) {
        const auto out = platform::crypto::tripleDesCbc(platform::crypto::Direction::Encrypt, key, iv, utf8Bytes(text));
        return out ? XBase64::base64EncodedString(*out) : std::string();
    }
    const auto out = platform::crypto::tripleDesCbc(platform::crypto::Direction::Decrypt, key, iv,
                                                     XBase64::dataFromBase64String(text));
    return out ? std::string(out->begin(), out->end()) : std::string();
}

std::string UXTripleDES::TripleDES(const std::string& text, Operation operation) {
    return TripleDES(text, operation, fixedKey());
}

// --- RSA

std::optional<platform::Data> UXRsaKeyWrapper::stripPublicKeyHeader(const platform::Data& key) {
    static constexpr std::uint8_t kRsaOid[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                 0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
    if (key.size() < 2 || key[0] != 0x30) return std::nullopt;
    std::size_t index = key[1] < 0x81 ? 2 : 2 + (key[1] - 0x80);
    if (index + sizeof kRsaOid + 2 > key.size() || std::memcmp(&key[index], kRsaOid, sizeof kRsaOid) != 0)
        return std::nullopt;
    index += sizeof kRsaOid;
    if (key[index++] != 0x03) return std::nullopt;
    const std::uint8_t length = key[index++];
    if (length > 0x80) index += length - 0x80;
    if (index >= key.size() || key[index] != 0) return std::nullopt;
    ++index;
    return platform::Data(key.begin() + static_cast<std::ptrdiff_t>(index), key.end());
}

std::optional<platform::Data> UXRsaKeyWrapper::addPublicKey(const std::string& tag, const platform::Data& keyBits) {
    if (const auto reference = platform::Keychain::addKey(tag, keyBits)) return getKeyRefWithPersistentKeyRef(*reference);
    return platform::Keychain::key(tag);   // an item with the tag is there already
}

std::optional<platform::Data> UXRsaKeyWrapper::addPublicKeyString(const std::string& tag, const std::string& base64) {
    const auto bits = stripPublicKeyHeader(XBase64::dataFromBase64String(base64));
    if (!bits) return std::nullopt;
    return addPublicKey(tag, *bits);
}

std::optional<platform::Data> UXRsaKeyWrapper::getKeyRefWithPersistentKeyRef(const platform::Data& reference) {
    return platform::Keychain::keyForPersistentReference(reference);
}

void UXRsaKeyWrapper::removePublicKey(const std::string& tag) { platform::Keychain::deleteKey(tag); }

platform::Data UXRsaKeyWrapper::getHashBytes(const platform::Data& data) { return platform::crypto::sha1(data); }

std::optional<platform::Data> UXRsaKeyWrapper::encrypt(const platform::Data& plain, const platform::Data& publicKey) {
    const auto bits = stripPublicKeyHeader(publicKey);
    if (!bits) return std::nullopt;
    const auto keyRef = addPublicKey(kApplicationTag, *bits);
    std::optional<platform::Data> result;
    if (keyRef) {
        result.emplace();
        for (std::size_t offset = 0; offset < plain.size(); offset += kBlockSize) {
            const std::size_t length = std::min(kBlockSize, plain.size() - offset);
            const auto block = platform::crypto::rsaPkcs1Encrypt(
                *keyRef, platform::crypto::Bytes(plain.data() + offset, length));
            if (!block) {
                result.reset();
                break;
            }
            result->insert(result->end(), block->begin(), block->end());
        }
    }
    removePublicKey(kApplicationTag);
    return result;
}

// --- XXTEA

namespace {

using Words = std::vector<std::uint32_t>;

Words toWords(const platform::Data& bytes, bool appendLength) {
    Words words((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
    if (appendLength) words.push_back(static_cast<std::uint32_t>(bytes.size()));
    return words;
}

platform::Data toBytes(const Words& words) {
    platform::Data out(words.size() * 4);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return out;
}

std::array<std::uint32_t, 4> keyWords(const std::string& key) {
    const Words words = toWords(utf8Bytes(key), false);
    std::array<std::uint32_t, 4> out{};
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i) out[i] = words[i];
    return out;
}

bool validUtf8(const platform::Data& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t c = bytes[i];
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + std::size_t(extra) >= bytes.size()) return false;
        for (int j = 1; j <= extra; ++j)
            if ((bytes[i + std::size_t(j)] & 0xC0) != 0x80) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

}  // namespace

UXText UXEncryptorXXTEA::XXTEAEncryptStr(const std::string& text, const std::string& key) {
    const platform::Data plain = utf8Bytes(text);
    if (plain.empty() || utf8Bytes(key).empty()) return std::nullopt;
    Words words = toWords(plain, true);
    platform::crypto::xxteaEncryptWords(words, keyWords(key));
    return hexStringForData(toBytes(words));
}

UXText UXEncryptorXXTEA::XXTEADEncryptData(const platform::Data& cipher, const std::string& key) {
    if (cipher.empty() || utf8Bytes(key).empty()) return std::nullopt;
    Words words = toWords(cipher, false);
    if (words.size() >= 2) platform::crypto::xxteaDecryptWords(words, keyWords(key));
    const std::uint32_t length = words.back();
    platform::Data bytes = toBytes(words);
    if (length > bytes.size()) return std::nullopt;
    bytes.resize(length);
    if (!validUtf8(bytes)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

UXText UXEncryptorXXTEA::XXTEADEncryptStr(const std::string& hex, const std::string& key) {
    if (hex.empty()) return std::nullopt;
    return XXTEADEncryptData(dataForHexString(hex), key);
}

std::string UXEncryptorXXTEA::hexStringForData(const platform::Data& data) { return hexOf(data); }

platform::Data UXEncryptorXXTEA::dataForHexString(const std::string& hex) {
    platform::Data out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = std::max(hexDigit(hex[i]), 0);
        const int low = i + 1 < hex.size() ? std::max(hexDigit(hex[i + 1]), 0) : 0;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

// --- Digests and Base64

std::string UXHMACSHA1::getSignatureWithText(const std::string& text, const std::string& key) {
    return hexOf(platform::crypto::hmacSha1(utf8Bytes(key), utf8Bytes(text)));
}

std::string UXMD5Util::md5(const std::string& text) { return hexOf(platform::crypto::md5(utf8Bytes(text))); }

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string XBase64::base64EncodedString(const platform::Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t chunk = (std::uint32_t(data[i]) << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                                    (i + 2 < data.size() ? data[i + 2] : 0);
        out.push_back(kAlphabet[(chunk >> 18) & 63]);
        out.push_back(kAlphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? kAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? kAlphabet[chunk & 63] : '=');
    }
    return out;
}

platform::Data XBase64::dataFromBase64String(const std::string& text) {
    platform::Data out;
    std::uint32_t chunk = 0;
    int symbols = 0;
    for (const char c : text) {
        const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at) continue;
        chunk = (chunk << 6) | std::uint32_t(at - kAlphabet);
        if (++symbols == 4) {
            out.push_back(static_cast<std::uint8_t>(chunk >> 16));
            out.push_back(static_cast<std::uint8_t>(chunk >> 8));
            out.push_back(static_cast<std::uint8_t>(chunk));
            chunk = 0;
            symbols = 0;
        }
    }
    if (symbols == 2) out.push_back(static_cast<std::uint8_t>(chunk >> 4));
    if (symbols == 3) {
        out.push_back(static_cast<std::uint8_t>(chunk >> 10));
        out.push_back(static_cast<std::uint8_t>(chunk >> 2));
    }
    return out;
}
