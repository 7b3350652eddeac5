// Digests, ciphers and random numbers on OpenSSL 3. Nothing here throws: a cipher given a key or IV of
// the wrong length, input that is not whole blocks where no padding applies, a wrong padding or tag on
// decryption, or a failing library gives nullopt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

struct evp_md_ctx_st;

namespace platform::crypto {

using Bytes = std::span<const std::uint8_t>;

// The UTF-8 (or any) bytes of a text, without a copy.
inline Bytes bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Digests. They cannot fail on any input; the result is empty only if the library itself fails.
Data md5(Bytes input);    // 16 bytes
Data sha1(Bytes input);   // 20 bytes
Data sha256(Bytes input); // 32 bytes
Data hmacSha1(Bytes key, Bytes message);   // 20 bytes

// MD5 of input fed in chunks.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(Bytes chunk);
    // The digest of everything fed since construction or the previous finish(); starts over.
    Data finish();

private:
    evp_md_ctx_st* ctx_;
};

enum class Direction { Encrypt, Decrypt };

// Single DES (FIPS 46-3), 8-byte key. ECB without padding: the input must be whole 8-byte blocks.
std::optional<Data> desEcbEncrypt(Bytes key8, Bytes input);
std::optional<Data> desEcbDecrypt(Bytes key8, Bytes input);
// Single DES in CBC mode with PKCS#7 padding, 8-byte key and IV.
std::optional<Data> desCbc(Direction direction, Bytes key8, Bytes iv8, Bytes input);
// Three-key triple DES (EDE) in ECB mode with PKCS#7 padding, 24-byte key.
std::optional<Data> tripleDesEcb(Direction direction, Bytes key24, Bytes input);
// Three-key triple DES (EDE) in CBC mode with PKCS#7 padding, 24-byte key and 8-byte IV.
std::optional<Data> tripleDesCbc(Direction direction, Bytes key24, Bytes iv8, Bytes input);

// RSA encryption of one block with PKCS #1 v1.5 padding under a public key given as DER, either an
// X.509 SubjectPublicKeyInfo or a PKCS #1 RSAPublicKey. The block holds at most the key size less
// 11 bytes; the result is one key block. nullopt for an unreadable key, a key that is not RSA, or a
// block that does not fit.
std::optional<Data> rsaPkcs1Encrypt(Bytes publicKeyDer, Bytes block);
// The key size in bytes of such a public key; nullopt when unreadable.
std::optional<std::size_t> rsaKeySize(Bytes publicKeyDer);

// AES-256-GCM with a 32-byte key and a 12-byte IV (never reuse an IV under one key). Sealing gives
// the cipher text followed by the 16-byte tag; opening checks the tag.
std::optional<Data> aes256GcmSeal(Bytes key32, Bytes iv12, Bytes plaintext, Bytes associatedData = {});
std::optional<Data> aes256GcmOpen(Bytes key32, Bytes iv12, Bytes sealed, Bytes associatedData = {});

// Bytes from the cryptographic random generator.
std::optional<Data> randomBytes(std::size_t count);
// A random (version 4) UUID as upper-case text: "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
std::string uuidString();

}  // namespace platform::crypto
