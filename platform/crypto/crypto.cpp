/*
 * Implements digests, HMAC-SHA1, DES and triple DES, RSA public-key encryption, AES-256-GCM,
 * random bytes and UUID text on top of OpenSSL's EVP interface. The DES functions check their
 * arguments through one shared runner, while the GCM pair drives its own context because of the
 * tag and associated data. Ciphers, RSA and random bytes report failure as an empty optional;
 * digests and HMAC report it as empty data. Two things live for the whole process, each set up on
 * first use: the loaded providers that single DES needs, and a model HMAC context that signatures
 * copy.
 */
#include "crypto.h"

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <random>

namespace platform::crypto {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// OpenSSL treats a null pointer with length 0 as "no key" in places; an empty input points here.
const std::uint8_t kEmpty = 0;
const std::uint8_t* ptr(Bytes bytes) { return bytes.empty() ? &kEmpty : bytes.data(); }

// Returns nullopt_t rather than a particular optional, so a function returning any optional type
// can end with "return failure();".
std::nullopt_t failure() {
    ERR_clear_error();   // leave nothing in the thread's error queue for other OpenSSL users
    return std::nullopt;
}

// Single DES lives in the legacy provider. Loading it explicitly disables the implicit loading of
// the default provider, so that is loaded first. Both stay loaded for the process.
OSSL_PROVIDER* defaultProvider = nullptr;
OSSL_PROVIDER* legacyProvider = nullptr;

// The static initializer runs once even when several threads arrive together, and its outcome is
// kept: a failed load is reported once and not tried again.
bool legacyProviderLoaded() {
    static const bool loaded = [] {
        defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
        legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
        const bool ok = defaultProvider && legacyProvider;
        if (!ok) {
            std::fprintf(stderr, "crypto: the OpenSSL legacy provider is unavailable; single DES is disabled\n");
            ERR_clear_error();
        }
        return ok;
    }();
    return loaded;
}

// One-shot run of a block cipher in either direction. With padding on, encryption adds 1 to a full
// block of bytes and decryption removes them. With padding off, an input that is not a whole
// number of blocks fails in the final step and gives nullopt.
std::optional<Data> runCipher(const EVP_CIPHER* type, Direction direction, Bytes key, Bytes iv, Bytes input,
                              bool padding) {
    // Lengths must match exactly because OpenSSL gets bare pointers and would read past a short
    // key or IV. An ECB cipher has IV length 0, so its callers must pass an empty IV. The margin
    // of 64 keeps both the int cast and the output, up to one block longer than the input, within
    // int range.
    if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(type)) ||
        iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(type)) || input.size() > INT_MAX - 64)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex2(ctx.get(), type, key.data(), iv.empty() ? nullptr : iv.data(),
                           direction == Direction::Encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1)
        return failure();
    // One spare block covers the padding: 16 bytes through DES with padding need 16 + 8 = 24. The
    // resize below cuts the buffer to what was really written.
    Data out(input.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(type)));
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, ptr(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return failure();
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// Empty data can only mean failure here, since even an empty input has a digest of full length.
Data digest(const EVP_MD* type, Bytes input) {
    Data out(static_cast<std::size_t>(EVP_MD_get_size(type)));
    unsigned int size = 0;
    if (EVP_Digest(ptr(input), input.size(), out.data(), &size, type, nullptr) != 1) {
        ERR_clear_error();
        return {};
    }
    out.resize(size);
    return out;
}

constexpr std::size_t kGcmTagSize = 16;
constexpr std::size_t kGcmIvSize = 12;
constexpr std::size_t kAes256KeySize = 32;

}  // namespace

Data md5(Bytes input) { return digest(EVP_md5(), input); }
Data sha1(Bytes input) { return digest(EVP_sha1(), input); }
Data sha256(Bytes input) { return digest(EVP_sha256(), input); }

// A keyed HMAC-SHA1 context that each signature copies and keys anew: HMAC() looks both algorithms up
// by name on every call, which costs more than signing a request. Null when OpenSSL cannot make it.
const EVP_MAC_CTX* hmacSha1Model() {
    // Built once and then only read: callers get a const pointer and duplicate it, so concurrent
    // signatures share no changing state. A null result is kept as well, which sends each later
    // call to the HMAC() path.
    static EVP_MAC_CTX* const model = []() -> EVP_MAC_CTX* {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        EVP_MAC_CTX* context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
        EVP_MAC_free(mac);   // the context holds its own reference
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        // The one-byte key is just a placeholder to complete the initialization; what the copies
        // inherit and need is the digest choice in params.
        if (!context || EVP_MAC_init(context, &kEmpty, 1, params) != 1) {
            EVP_MAC_CTX_free(context);
            ERR_clear_error();
            return nullptr;
        }
        return context;
    }();
    return model;
}

Data hmacSha1(Bytes key, Bytes message) {
    Data out(EVP_MAX_MD_SIZE);
    if (const EVP_MAC_CTX* model = hmacSha1Model()) {
        std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(EVP_MAC_CTX_dup(model), &EVP_MAC_CTX_free);
        std::size_t length = 0;
        // Null params keep the SHA1 setting copied from the model. The key must go through ptr():
        // a null key pointer would mean "keep the current key", leaving the model's placeholder in
        // use for an empty key.
        if (!context || EVP_MAC_init(context.get(), ptr(key), key.size(), nullptr) != 1 ||
            EVP_MAC_update(context.get(), ptr(message), message.size()) != 1 ||
            EVP_MAC_final(context.get(), out.data(), &length, out.size()) != 1) {
            ERR_clear_error();
            return {};
        }
        out.resize(length);
        return out;
    }
    // Reached only when the model could not be made; the one-call HMAC() gives the same result.
    unsigned int size = 0;
    if (!HMAC(EVP_sha1(), ptr(key), static_cast<int>(key.size()), ptr(message), message.size(), out.data(), &size)) {
        ERR_clear_error();
        return {};
    }
    out.resize(size);
    return out;
}

// A null ctx_ marks an object whose setup failed: update() then does nothing and finish() returns
// empty data.
Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ && EVP_DigestInit_ex2(ctx_, EVP_md5(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx_);
        ctx_ = nullptr;
        ERR_clear_error();
    }
}

Md5::~Md5() { EVP_MD_CTX_free(ctx_); }

void Md5::update(Bytes chunk) {
    if (ctx_ && !chunk.empty()) EVP_DigestUpdate(ctx_, chunk.data(), chunk.size());
}

// Starts the context afresh after taking the digest, so one object can hash several messages in
// turn: update(a), finish(), update(b), finish() gives the digest of a, then of b alone.
Data Md5::finish() {
    if (!ctx_) return {};
    Data out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    const bool ok = EVP_DigestFinal_ex(ctx_, out.data(), &size) == 1;
    EVP_DigestInit_ex2(ctx_, EVP_md5(), nullptr);
    if (!ok) {
        ERR_clear_error();
        return {};
    }
    out.resize(size);
    return out;
}

// No padding is added, so the input must be a multiple of 8 bytes and the output has the same
// length: 16 bytes give 16, while 12 give nullopt.
std::optional<Data> desEcbEncrypt(Bytes key8, Bytes input) {
    if (!legacyProviderLoaded()) return std::nullopt;
    return runCipher(EVP_des_ecb(), Direction::Encrypt, key8, {}, input, false);
}

std::optional<Data> desEcbDecrypt(Bytes key8, Bytes input) {
    if (!legacyProviderLoaded()) return std::nullopt;
    return runCipher(EVP_des_ecb(), Direction::Decrypt, key8, {}, input, false);
}

// Unlike the single DES ECB pair, this pads: encrypting 16 bytes gives 24, and decrypting fails
// when the padding found at the end is malformed.
std::optional<Data> desCbc(Direction direction, Bytes key8, Bytes iv8, Bytes input) {
    if (!legacyProviderLoaded()) return std::nullopt;
    return runCipher(EVP_des_cbc(), direction, key8, iv8, input, true);
}

// Triple DES is in the default provider, so the legacy one is not needed and these calls work even
// where single DES is disabled.
std::optional<Data> tripleDesEcb(Direction direction, Bytes key24, Bytes input) {
    return runCipher(EVP_des_ede3_ecb(), direction, key24, {}, input, true);
}

std::optional<Data> tripleDesCbc(Direction direction, Bytes key24, Bytes iv8, Bytes input) {
    if (iv8.size() != 8) return std::nullopt;
    return runCipher(EVP_des_ede3_cbc(), direction, key24, iv8, input, true);
}

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Reads DER as a SubjectPublicKeyInfo, else as a PKCS #1 RSAPublicKey; RSA keys only.
Pkey rsaPublicKey(Bytes der) {
    if (der.empty()) return nullptr;
    // For RSA, "type-specific" names the bare PKCS #1 form. A failure with the first structure
    // just moves on to the second.
    for (const char* structure : {"SubjectPublicKeyInfo", "type-specific"}) {
        EVP_PKEY* key = nullptr;
        OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "DER", structure, "RSA",
                                                                  EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
        if (!decoder) continue;
        const unsigned char* data = der.data();
        std::size_t length = der.size();
        // Decoding moves data forward and reduces length, so a length of 0 means the whole input
        // was used; a key followed by extra bytes is refused.
        const bool decoded = OSSL_DECODER_from_data(decoder, &data, &length) == 1 && length == 0;
        OSSL_DECODER_CTX_free(decoder);
        if (decoded && key) return Pkey(key);
        // Frees a key that was decoded but refused for trailing bytes; on a plain decoding failure
        // the pointer is null and this does nothing.
        EVP_PKEY_free(key);
    }
    ERR_clear_error();
    return nullptr;
}

}  // namespace

// The size is the modulus length in bytes, 256 for a 2048-bit key, which is also the length of an
// encrypted block.
std::optional<std::size_t> rsaKeySize(Bytes publicKeyDer) {
    const Pkey key = rsaPublicKey(publicKeyDer);
    if (!key) return std::nullopt;
    return static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
}

std::optional<Data> rsaPkcs1Encrypt(Bytes publicKeyDer, Bytes block) {
    const Pkey key = rsaPublicKey(publicKeyDer);
    if (!key) return std::nullopt;
    const auto size = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
    // PKCS #1 v1.5 padding takes at least 11 bytes, so a 256-byte key accepts up to 245. Testing
    // size first keeps the unsigned subtraction from wrapping round.
    if (size < 11 || block.size() > size - 11) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    Data out(size);
    std::size_t written = out.size();
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(ctx.get(), out.data(), &written, ptr(block), block.size()) != 1)
        return failure();
    out.resize(written);
    return out;
}

// Returns the ciphertext with its 16-byte tag appended: 20 bytes of plaintext give 36. The caller
// chooses the IV and must not repeat one under the same key, as GCM requires; the IV is not part
// of the output.
std::optional<Data> aes256GcmSeal(Bytes key32, Bytes iv12, Bytes plaintext, Bytes associatedData) {
    if (key32.size() != kAes256KeySize || iv12.size() != kGcmIvSize || plaintext.size() > INT_MAX - 64 ||
        associatedData.size() > INT_MAX)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    Data out(plaintext.size() + kGcmTagSize);
    int written = 0;
    int last = 0;
    int ignored = 0;
    // The order is fixed by GCM: associated data first, passed with a null output so it is
    // authenticated but not written, then the plaintext, and the tag only after the final step has
    // computed it.
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key32.data(), iv12.data(), nullptr) != 1 ||
        (!associatedData.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &ignored, associatedData.data(),
                                                      static_cast<int>(associatedData.size())) != 1) ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &written, ptr(plaintext), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, out.data() + written + last) != 1)
        return failure();
    out.resize(static_cast<std::size_t>(written + last) + kGcmTagSize);
    return out;
}

// Reverses aes256GcmSeal, given the same key, IV and associated data; a change to any of them or
// to the sealed bytes gives nullopt.
std::optional<Data> aes256GcmOpen(Bytes key32, Bytes iv12, Bytes sealed, Bytes associatedData) {
    if (key32.size() != kAes256KeySize || iv12.size() != kGcmIvSize || sealed.size() < kGcmTagSize ||
        sealed.size() > INT_MAX || associatedData.size() > INT_MAX)
        return std::nullopt;
    // The last 16 bytes are the tag: 36 sealed bytes split into 20 of ciphertext and 16 of tag.
    // Exactly 16 is valid and opens to empty data.
    const Bytes cipherText = sealed.first(sealed.size() - kGcmTagSize);
    // Copied because the control call below takes a non-const pointer.
    Data tag(sealed.end() - kGcmTagSize, sealed.end());
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    Data out(cipherText.size() + kGcmTagSize);
    int written = 0;
    int last = 0;
    int ignored = 0;
    // The tag must be set before the final step, which compares it. Until that succeeds the bytes
    // in out are unverified, so a failure returns none of them.
    if (!ctx || EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key32.data(), iv12.data(), nullptr) != 1 ||
        (!associatedData.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &ignored, associatedData.data(),
                                                      static_cast<int>(associatedData.size())) != 1) ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &written, ptr(cipherText), static_cast<int>(cipherText.size())) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return failure();
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// A count of 0 succeeds with empty data, so callers can tell it from a failure.
std::optional<Data> randomBytes(std::size_t count) {
    if (count > INT_MAX) return std::nullopt;
    Data out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) return failure();
    return out;
}

std::string uuidString() {
    Data bytes = randomBytes(16).value_or(Data{});
    if (bytes.size() != 16) {   // the generator failed: fall back to the system's entropy source
        std::random_device device;
        bytes.resize(16);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    }
    // The masks keep the random low bits and fix the high ones: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF on the next line.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);   // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);   // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 group the 32 digits as 8-4-4-4-12, giving the 36
        // characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace platform::crypto
