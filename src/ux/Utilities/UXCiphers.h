// The agent's ciphers, digests and Base64: 3DES-CBC for uploads under the session key, RSA with
// PKCS #1 v1.5 padding for the handshake line, XXTEA for the brief user file and the product key
// request, HMAC-SHA1 for the agent device id. Hexadecimal output is lower case.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "ux/Utilities/UXStringUtil.h"

class UXTripleDES {
public:
    enum Operation : int { kEncrypt = 0, kDecrypt = 1 };

    // Encryption: the text's UTF-8 bytes, 3DES-EDE3-CBC with PKCS #7 padding under the key (48
    // hexadecimal digits) and the agent's initialisation vector, as Base64. Decryption: the reverse.
    // A run that fails (bad key, missing vector, wrong padding) yields the empty text.
    static std::string TripleDES(const std::string& text, Operation operation, const std::string& keyHex);
    // The same under the agent's fixed key.
    static std::string TripleDES(const std::string& text, Operation operation);
    // Each pair of hexadecimal digits gives a byte; an odd final digit gives a byte of its own.
    static platform::Data hexStr2ByteArr(const std::string& hex);

    // The initialisation vector and the fixed key are settings of the bundle ("UXTripleDESIV",
    // "UXTripleDESKey", hexadecimal), agreed with the collector.
    static platform::Data initializationVector();
    static std::string fixedKey();
};

class UXRsaKeyWrapper {
public:
    static constexpr const char* kApplicationTag = "WwimctxRdsxojFqa";
    static constexpr std::size_t kBlockSize = 117;

    // RSA with PKCS #1 v1.5 padding in blocks of 117 bytes under a DER SubjectPublicKeyInfo; none
    // when the key is not an RSA SubjectPublicKeyInfo, cannot be imported, or a block fails.
    static std::optional<platform::Data> encrypt(const platform::Data& plain, const platform::Data& publicKey);
    // The PKCS #1 RSAPublicKey inside a SubjectPublicKeyInfo; none on any mismatch.
    static std::optional<platform::Data> stripPublicKeyHeader(const platform::Data& publicKey);
    // Imports the key bits as a key item under the tag; the key reference (the key bits as stored).
    static std::optional<platform::Data> addPublicKey(const std::string& tag, const platform::Data& keyBits);
    static std::optional<platform::Data> addPublicKeyString(const std::string& tag, const std::string& base64);
    static std::optional<platform::Data> getKeyRefWithPersistentKeyRef(const platform::Data& reference);
    static void removePublicKey(const std::string& tag);
    static platform::Data getHashBytes(const platform::Data& data);
};

class UXEncryptorXXTEA {
public:
    static UXText XXTEAEncryptStr(const std::string& text, const std::string& key);
    static UXText XXTEADEncryptStr(const std::string& hex, const std::string& key);
    static UXText XXTEADEncryptData(const platform::Data& cipher, const std::string& key);
    static std::string hexStringForData(const platform::Data& data);
    static platform::Data dataForHexString(const std::string& hex);
};

class UXHMACSHA1 {
public:
    static std::string getSignatureWithText(const std::string& text, const std::string& key);
};

class UXMD5Util {
public:
    static std::string md5(const std::string& text);
};

// Standard Base64 without line breaks; decoding skips every byte outside the alphabet.
class XBase64 {
public:
    static platform::Data dataFromBase64String(const std::string& text);
    static std::string base64EncodedString(const platform::Data& data);
};
