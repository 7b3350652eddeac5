#include "server/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <thread>

namespace emu {
namespace {

constexpr unsigned char kTlsHandshake = 0x16;

int milliseconds(time_t sec, time_t usec) {
    return static_cast<int>(sec * 1000 + usec / 1000);
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                        : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

// One accepted connection, read and written in the clear or through TLS.
class Listener::Connection final : public httplib::Stream {
public:
    Connection(const Listener& owner, socket_t sock, SSL* ssl) : owner_(owner), sock_(sock), ssl_(ssl) {}

    bool is_readable() const override {
        return (ssl_ && SSL_pending(ssl_) > 0) ||
               owner_.wait(sock_, POLLIN, milliseconds(owner_.read_timeout_sec_, owner_.read_timeout_usec_));
    }
    bool is_writable() const override {
        return owner_.wait(sock_, POLLOUT, milliseconds(owner_.write_timeout_sec_, owner_.write_timeout_usec_));
    }

    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        if (ssl_) return SSL_read(ssl_, ptr, chunk);
        ssize_t n;
        do n = ::recv(sock_, ptr, static_cast<size_t>(chunk), 0);
        while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        if (ssl_) return SSL_write(ssl_, ptr, chunk);
        ssize_t n;
        do n = ::send(sock_, ptr, static_cast<size_t>(chunk), MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

    // True when a further request may follow within the keep-alive time.
    bool awaitNext() const {
        return (ssl_ && SSL_pending(ssl_) > 0) ||
               owner_.wait(sock_, POLLIN, milliseconds(owner_.keep_alive_timeout_sec_, 0));
    }

private:
    const Listener& owner_;
    socket_t sock_;
    SSL* ssl_;
};

Listener::Listener(SSL_CTX* tls) : tls_(tls), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // A connection holds its worker while it is kept alive: enough workers for the client's queues
    // (2 x cores + 1 general requests, 10 uploads, 10 downloads) and some more.
    const size_t workers = 2 * std::max(1u, std::thread::hardware_concurrency()) + 32;
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    // Small answers on kept-alive connections must not wait for delayed acknowledgements.
    set_tcp_nodelay(true);
}

Listener::~Listener() {
    if (wake_ >= 0) ::close(wake_);
}

bool Listener::listenUntilHalted() {
    // The workers inherit this thread's signal mask: a peer that hangs up while OpenSSL writes then
    // gives EPIPE instead of SIGPIPE, which would end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    return listen_after_bind();
}

void Listener::halt() {
    if (wake_ >= 0) {
        const eventfd_t one = 1;
        const ssize_t written = ::write(wake_, &one, sizeof one);
        static_cast<void>(written);  // a full counter has been signalled already
    }
    stop();
}

bool Listener::wait(socket_t sock, short events, int ms) const {
    pollfd fds[2] = {{sock, events, 0}, {wake_, POLLIN, 0}};
    int n;
    do n = ::poll(fds, wake_ >= 0 ? 2 : 1, ms);
    while (n < 0 && errno == EINTR);
    return n > 0 && fds[0].revents != 0;
}

bool Listener::process_and_close_socket(socket_t sock) {
    // Bounds the blocking reads and writes of the TLS handshake.
    const timeval readTimeout{static_cast<time_t>(read_timeout_sec_), static_cast<suseconds_t>(read_timeout_usec_)};
    const timeval writeTimeout{static_cast<time_t>(write_timeout_sec_), static_cast<suseconds_t>(write_timeout_usec_)};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &readTimeout, sizeof readTimeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &writeTimeout, sizeof writeTimeout);

    bool served = false;
    unsigned char first = 0;
    if (wait(sock, POLLIN, milliseconds(keep_alive_timeout_sec_, 0)) && ::recv(sock, &first, 1, MSG_PEEK) == 1) {
        if (first != kTlsHandshake) {
            Connection connection(*this, sock, nullptr);
            served = serve(connection, nullptr);
        } else if (std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(tls_), SSL_free);
                   ssl && SSL_set_fd(ssl.get(), sock) == 1 && SSL_accept(ssl.get()) == 1) {
            Connection connection(*this, sock, ssl.get());
            served = serve(connection, ssl.get());
            if (served) SSL_shutdown(ssl.get());
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

bool Listener::serve(Connection& connection, SSL* ssl) {
    const auto markTls = [ssl](httplib::Request& request) { request.ssl = ssl; };
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        bool closed = false;
        served = process_request(connection, left == 1, closed, markTls);
        if (!served || closed || !connection.awaitNext()) break;
    }
    return served;
}

}  // namespace emu
