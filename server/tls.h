// The emulator's TLS identity: a test CA and a server certificate made at start.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace emu {

struct SslContextFree {
    void operator()(SSL_CTX* context) const;
};
using SslContext = std::unique_ptr<SSL_CTX, SslContextFree>;

// Generates a test CA and a server certificate for "127.0.0.1", "localhost" and the numeric
// `address` when one is given, writes both certificates as PEM ("ca.pem", "server.pem") into `dir`
// and returns a server context holding the server key. No private key is written anywhere. Throws
// std::runtime_error (also for an address that is not a numeric IPv4 or IPv6 address).
SslContext makeTlsContext(const std::filesystem::path& dir, const std::string& address = {});

}  // namespace emu
