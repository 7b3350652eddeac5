// An HTTP server that speaks HTTPS on the same port: the first byte a client sends decides
// (0x16 opens a TLS handshake, anything else is plain HTTP). Requests that came over TLS carry
// their connection in Request::ssl.
//
// A connection is served by a thread of its own, within the ConnectionThreadLimits: a connection
// beyond them waits, and a thread that comes free serves the waiting connection of the address
// holding the fewest threads (a kept-alive connection waiting for its next request gives its thread
// up when a connection waits that could have it), so slow clients of a few addresses delay no other.
// A connection's first byte must arrive within the header time-out (counted from the time the
// connection came, also while it waited), each step of a TLS handshake within it after the
// server's last step, and a request's line and headers within it after the handshake or the
// previous answer; its body must keep coming at kMinBodyRate after that long again.
#pragma once

#include "server/serving_limits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace emu {

class Listener : public httplib::Server {
public:
    static constexpr std::size_t kMinBodyRate = 16 * 1024;  // bytes a second

    // `tls` must outlive the listener.
    Listener(SSL_CTX* tls, std::chrono::milliseconds headerTimeout, ConnectionThreadLimits threads = {});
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
    // Whether a waiting connection could have a thread of `address` were it free.
    bool othersWaiting(const std::string& address);
    // Under addressesMutex_: whether a connection of `address` may have a thread now.
    bool mayServe(const std::string& address) const;
    // Under addressesMutex_: the address whose waiting connection a free thread serves next (the
    // one holding the fewest threads, then the one waiting longest); end() when none may have it.
    std::map<std::string, std::deque<Waiting>>::iterator nextWaiting();
    // Waits until the socket has data or can take some, for at most `ms`; false on time-out, halt
    // or when eventfd `told` (if not negative) was signalled, which it then resets.
    bool wait(socket_t sock, short events, int ms, int told = -1) const;
    // Under addressesMutex_: tells the idle kept-alive connections to look again whether they are
    // to give their threads up.
    void tellIdle();

    SSL_CTX* tls_;
    int wake_ = -1;  // signalled by halt()
    std::atomic<bool> halting_{false};
    bool compressesAnswers_ = false;
    std::atomic<std::size_t> open_{0};
    std::chrono::milliseconds headerTimeout_;

    const ConnectionThreadLimits threads_;
    std::mutex addressesMutex_;  // guards the five below
    std::map<std::string, std::size_t> serving_;             // threads serving each client address
    std::size_t servingInAll_ = 0;
    std::map<std::string, std::deque<Waiting>> waiting_;     // connections waiting for a thread
    std::set<int> idle_;  // eventfds of kept-alive connections waiting for their next request
    bool halted_ = false;
};

}  // namespace emu
