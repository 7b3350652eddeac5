// An HTTP server that speaks HTTPS on the same port: the first byte a client sends decides
// (0x16 opens a TLS handshake, anything else is plain HTTP). Requests that came over TLS carry
// their connection in Request::ssl. Each connection has a thread of its own, and a request's
// handshake, request line and headers must arrive within the header time-out: a client that sends
// them slowly holds only its own thread, and not for long.
#pragma once

#include <httplib.h>

#include <chrono>

namespace emu {

class Listener : public httplib::Server {
public:
    // `tls` must outlive the listener.
    Listener(SSL_CTX* tls, std::chrono::milliseconds headerTimeout);
    ~Listener() override;

    // Accepts connections on the bound port until halt(); call on the thread that is to listen.
    bool listenUntilHalted();
    // Ends idle connections at once and stops listening; the listening thread then returns.
    void halt();

private:
    class Connection;

    bool process_and_close_socket(socket_t sock) override;
    bool serve(Connection& connection, SSL* ssl);
    // Waits until the socket has data or can take some, for at most `ms`; false on time-out or halt.
    bool wait(socket_t sock, short events, int ms) const;

    SSL_CTX* tls_;
    int wake_ = -1;  // signalled by halt()
    std::chrono::milliseconds headerTimeout_;
};

}  // namespace emu
