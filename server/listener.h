// An HTTP server that speaks HTTPS on the same port: the first byte a client sends decides
// (0x16 opens a TLS handshake, anything else is plain HTTP). Requests that came over TLS carry
// their connection in Request::ssl.
//
// A connection is served by a thread of its own, and one client address holds at most
// kThreadsPerAddress of them: its further connections wait until one of its own ends (a kept-alive
// one waiting for its next request ends when others wait), so slow clients of one address delay no other address.
// A connection's first byte must arrive within the header time-out (counted from the time the
// connection came, also while it waited), each step of a TLS handshake within it after the
// server's last step, and a request's line and headers within it after the handshake or the
// previous answer; its body must keep coming at kMinBodyRate after that long again.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

class Listener : public httplib::Server {
public:
    // High enough that hundreds of slow clients from the address others use too (all of loopback
    // is one) each cost their own connection's thread, not the other clients' time.
    static constexpr std::size_t kThreadsPerAddress = 1024;
    static constexpr std::size_t kMinBodyRate = 16 * 1024;  // bytes a second

    // `tls` must outlive the listener.
    Listener(SSL_CTX* tls, std::chrono::milliseconds headerTimeout);
    ~Listener() override;

    // Accepts connections on the bound port until halt(); call on the thread that is to listen.
    bool listenUntilHalted();
    // Ends idle and waiting connections at once and stops listening; the listening thread then returns.
    void halt();
    // Connections accepted and not yet closed: being served, or waiting for a thread of their address.
    std::size_t openConnections() const { return open_.load(); }

    // Called by a handler: the connection of the request being answered on this thread ends after
    // the answer (its body may be left unread).
    static void closeAfterAnswer();

    // Called once a request has been answered (the post-routing step): when the client accepts
    // gzip and the answer is text, the body is compressed by this thread's own compressor, kept for
    // the connection's life instead of one made and freed for each answer.
    static void compressAnswer(httplib::Response& response);
    // Whether this listener's requests that accept gzip are answered through compressAnswer() (the
    // post-routing step must call it) instead of by cpp-httplib.
    void setCompressesAnswers(bool compresses) { compressesAnswers_ = compresses; }
    // The request's headers as they came (with an "Accept-Encoding" taken out for compressAnswer()).
    static httplib::Headers headersAsSent(const httplib::Request& request);

private:
    class Connection;
    struct Waiting {
        socket_t sock;
        std::chrono::steady_clock::time_point came;
    };

    bool process_and_close_socket(socket_t sock) override;
    void serveConnection(socket_t sock, std::chrono::steady_clock::time_point came);
    bool serve(Connection& connection, SSL* ssl, const std::string& address);
    bool othersWaiting(const std::string& address);
    // Waits until the socket has data or can take some, for at most `ms`; false on time-out or halt.
    bool wait(socket_t sock, short events, int ms) const;

    SSL_CTX* tls_;
    int wake_ = -1;  // signalled by halt()
    std::atomic<bool> halting_{false};
    bool compressesAnswers_ = false;
    std::atomic<std::size_t> open_{0};
    std::chrono::milliseconds headerTimeout_;

    std::mutex addressesMutex_;  // guards the two below
    std::map<std::string, std::size_t> serving_;             // threads serving each client address
    std::map<std::string, std::vector<Waiting>> waiting_;    // connections waiting for one of them
    bool halted_ = false;
};

}  // namespace emu
