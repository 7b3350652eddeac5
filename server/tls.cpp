#include "server/tls.h"

#include "platform/foundation/file_manager.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace emu {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long kValiditySeconds = 60L * 60 * 24 * 365 * 5;

[[noreturn]] void fail(const char* what) {
    char reason[256] = "no details";
    if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
    throw std::runtime_error(std::string("tls: ") + what + ": " + reason);
}

void check(int result, const char* what) {
    if (result != 1) fail(what);
}

Key newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) fail("key generation");
    return Key(key, EVP_PKEY_free);
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) fail("certificate extension");
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    if (!added) fail("certificate extension");
}

// A certificate for `key`, signed by the issuer (self-signed when there is none).
Certificate newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                           const std::string& altNames = {}) {
    Certificate certificate(X509_new(), X509_free);
    X509* c = certificate.get();
    if (!c) fail("certificate");
    check(X509_set_version(c, 2), "certificate version");
    std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
    if (!serial || !BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(c)))
        fail("certificate serial number");
    if (!X509_gmtime_adj(X509_getm_notBefore(c), -3600) || !X509_gmtime_adj(X509_getm_notAfter(c), kValiditySeconds))
        fail("certificate validity");
    check(X509_set_pubkey(c, key), "certificate key");
    X509_NAME* name = X509_get_subject_name(c);
    const auto* organisation = reinterpret_cast<const unsigned char*>("CloudVelto Emulator");
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, organisation, -1, -1, 0), "certificate name");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1,
                                     -1, 0),
          "certificate name");
    check(X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name), "certificate issuer");
    addExtension(c, issuer ? issuer : c, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(c, issuer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(c, issuer, NID_ext_key_usage, "serverAuth");
        addExtension(c, issuer, NID_subject_alt_name, altNames.c_str());
        addExtension(c, issuer, NID_authority_key_identifier, "keyid:always");
    } else {
        addExtension(c, c, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    if (X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) fail("certificate signature");
    return certificate;
}

void writeCertificate(X509* certificate, const std::filesystem::path& path) {
    // Made anew at every start: what is in the way of writing it (a folder, a file that may not be
    // written) is set aside.
    platform::fs::setAsideUnusable(path.string(), "cloud emulator");
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) throw std::runtime_error("tls: cannot write " + path.string());
    if (PEM_write_X509(file.get(), certificate) != 1 || std::fflush(file.get()) != 0)
        throw std::runtime_error("tls: cannot write " + path.string());
}

}  // namespace

void SslContextFree::operator()(SSL_CTX* context) const {
    SSL_CTX_free(context);
}

SslContext makeTlsContext(const std::filesystem::path& dir, const std::string& address) {
    std::string altNames = "DNS:localhost,IP:127.0.0.1";
    if (!address.empty() && address != "127.0.0.1" && address != "localhost") {
        // Only a numeric address goes into the name list, which is parsed as configuration text.
        unsigned char bytes[16];
        if (inet_pton(AF_INET, address.c_str(), bytes) != 1 && inet_pton(AF_INET6, address.c_str(), bytes) != 1)
            throw std::runtime_error("tls: not a numeric address: " + address);
        altNames += ",IP:" + address;
    }
    std::filesystem::create_directories(dir);
    const Key caKey = newKey();
    const Certificate ca = newCertificate(caKey.get(), "CloudVelto Emulator Test CA", nullptr, nullptr);
    const Key serverKey = newKey();
    const Certificate server = newCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), altNames);
    writeCertificate(ca.get(), dir / "ca.pem");
    writeCertificate(server.get(), dir / "server.pem");

    SslContext context(SSL_CTX_new(TLS_server_method()));
    if (!context) fail("context");
    check(SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION), "protocol version");
    check(SSL_CTX_use_certificate(context.get(), server.get()), "server certificate");
    check(SSL_CTX_use_PrivateKey(context.get(), serverKey.get()), "server key");
    check(SSL_CTX_check_private_key(context.get()), "server key");
    return context;
}

}  // namespace emu
