#include "server/listener.h"

#include "server/connection_threads.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace emu {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kTlsHandshake = 0x16;

// How often a kept-alive connection waiting for its next request looks whether others wait when
// it has no eventfd to be told by.
constexpr int kYieldCheckMs = 50;

// Set by a handler that answered without reading the request's body.
thread_local bool closeRequested = false;
// The request being answered on this thread takes a gzip-compressed answer from compressAnswer().
thread_local bool gzipAccepted = false;
thread_local std::string takenEncoding;

// A gzip compressor at zlib's default level, reset between answers.
class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::optional<std::string> compress(std::string_view bytes) {
        if (!ready_ || deflateReset(&stream_) != Z_OK) return std::nullopt;
        std::string out(deflateBound(&stream_, static_cast<uLong>(bytes.size())), '\0');
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_.avail_in = static_cast<uInt>(bytes.size());
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return std::nullopt;
        out.resize(out.size() - stream_.avail_out);
        return out;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

// The content types cpp-httplib compresses.
bool compressible(const std::string& type) {
    return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "image/svg+xml" ||
           type == "application/javascript" || type == "application/json" || type == "application/xml" ||
           type == "application/xhtml+xml";
}

// Takes a request's gzip acceptance for compressAnswer(), so that cpp-httplib does not compress
// (it makes and frees a compressor per answer). A ranged request is left to cpp-httplib, which
// compresses the range it cuts.
void takeGzipAcceptance(httplib::Request& request) {
    gzipAccepted = false;
    if (request.has_header("Range")) return;
    const auto accepted = request.headers.find("Accept-Encoding");
    if (accepted == request.headers.end() || accepted->second.find("gzip") == std::string::npos) return;
    takenEncoding = accepted->second;
    request.headers.erase("Accept-Encoding");
    gzipAccepted = true;
}
// Threads beyond the serving ones, for handing connections that wait to the listener's queues.
constexpr std::size_t kHandingThreads = 64;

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

// One accepted connection on a non-blocking socket, read and written in the clear or through TLS.
// While a request's head is due, reads wait no later than its deadline.
class Listener::Connection final : public httplib::Stream {
public:
    Connection(Listener& owner, socket_t sock) : owner_(owner), sock_(sock) {}
    ~Connection() override {
        if (told_ >= 0) ::close(told_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The next request's handshake, request line and headers must have arrived by `deadline`.
    void expectHead(Clock::time_point deadline) {
        headDeadline_ = deadline;
        lastBytes_ = 0;
        bodyStart_.reset();
        bodyBytes_ = 0;
    }

    // Whether a first byte arrived in time; `tls`: it opens a TLS handshake.
    bool firstByte(bool& tls) const {
        unsigned char first = 0;
        if (!waitRead() || ::recv(sock_, &first, 1, MSG_PEEK) != 1) return false;
        tls = first == kTlsHandshake;
        return true;
    }

    // The TLS handshake; from then on the connection reads and writes through `ssl`. Each step of
    // the handshake the client takes gives it the header time-out again for its next one, and the
    // request's head has it from the handshake's end: on a busy machine a client that keeps going
    // may need longer in all than the time-out, while one that stalls within a step is still cut.
    bool acceptTls(SSL* ssl) {
        if (SSL_set_fd(ssl, sock_) != 1) return false;
        OSSL_HANDSHAKE_STATE step = SSL_get_state(ssl);
        for (int rc; (rc = SSL_accept(ssl)) != 1;) {
            if (const OSSL_HANDSHAKE_STATE now = SSL_get_state(ssl); now != step) {
                step = now;
                expectHead(Clock::now() + owner_.headerTimeout_);
            }
            if (!awaitTls(ssl, rc)) return false;
        }
        ssl_ = ssl;
        expectHead(Clock::now() + owner_.headerTimeout_);
        return true;
    }

    bool is_readable() const override { return (ssl_ && SSL_pending(ssl_) > 0) || waitRead(); }
    bool is_writable() const override { return waitWrite(); }

    ssize_t read(char* ptr, size_t size) override {
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        for (;;) {
            ssize_t n;
            if (ssl_) {
                n = SSL_read(ssl_, ptr, chunk);
                if (n <= 0 && SSL_get_error(ssl_, static_cast<int>(n)) == SSL_ERROR_ZERO_RETURN) return 0;
                if (n <= 0) {
                    if (awaitTls(ssl_, static_cast<int>(n))) continue;
                    return -1;
                }
            } else {
                n = ::recv(sock_, ptr, static_cast<size_t>(chunk), 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    if (waitRead()) continue;
                    return -1;
                }
            }
            if (n > 0) noteRead(ptr, static_cast<size_t>(n));
            return n;
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        for (;;) {
            if (ssl_) {
                const int n = SSL_write(ssl_, ptr, chunk);
                if (n > 0) return n;
                if (awaitTls(ssl_, n)) continue;
                return -1;
            }
            const ssize_t n = ::send(sock_, ptr, static_cast<size_t>(chunk), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (waitWrite()) continue;
                return -1;
            }
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

    // True when a further request may follow within the keep-alive time; false at once when
    // `yield` says the thread is wanted for another connection. Sleeps until the socket has data,
    // the listener halts or tells it that a connection waits or a thread came free.
    template <class Yield>
    bool awaitNext(Yield yield) {
        if (ssl_ && SSL_pending(ssl_) > 0) return true;
        if (told_ < 0) told_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const IdleWhile idle(owner_, told_);   // from before the first look, so no change is missed
        const auto end = Clock::now() + std::chrono::seconds(owner_.keep_alive_timeout_sec_);
        for (;;) {
            if (owner_.halting_ || yield()) return false;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            const std::int64_t ms = told_ >= 0 ? left : std::min<std::int64_t>(left, kYieldCheckMs);
            if (owner_.wait(sock_, POLLIN, static_cast<int>(std::min<std::int64_t>(ms, INT_MAX)), told_)) return true;
        }
    }

private:
    // Waits for data until the head's deadline; in a body for the read time-out, and no later than
    // the time by which its bytes so far had to come. The head has a deadline, not each read: a busy
    // client may pause longer than a read time-out within a step of its TLS handshake.
    bool waitRead() const {
        int ms = milliseconds(owner_.read_timeout_sec_, owner_.read_timeout_usec_);
        std::optional<Clock::time_point> deadline = headDeadline_;
        if (!deadline && bodyStart_)
            deadline = *bodyStart_ + owner_.headerTimeout_ +
                       std::chrono::microseconds(bodyBytes_ * 1000000 / kMinBodyRate);
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return false;
            ms = headDeadline_ ? static_cast<int>(left) : static_cast<int>(std::min<std::int64_t>(ms, left));
        }
        return owner_.wait(sock_, POLLIN, ms);
    }

    bool waitWrite() const {
        return owner_.wait(sock_, POLLOUT, milliseconds(owner_.write_timeout_sec_, owner_.write_timeout_usec_));
    }

    // After a TLS call that did not complete: waits for what it needs of the socket; false when the
    // call failed or the wait ran out.
    bool awaitTls(SSL* ssl, int rc) const {
        switch (SSL_get_error(ssl, rc)) {
        case SSL_ERROR_WANT_READ: return waitRead();
        case SSL_ERROR_WANT_WRITE: return waitWrite();
        default: return false;
        }
    }

    // The head ends with the empty line; what follows is body.
    void noteRead(const char* bytes, size_t size) {
        size_t i = 0;
        for (; i < size && headDeadline_; ++i) {
            lastBytes_ = lastBytes_ << 8 | static_cast<unsigned char>(bytes[i]);
            if (lastBytes_ == 0x0D0A0D0A) {
                headDeadline_.reset();
                bodyStart_ = Clock::now();
            }
        }
        if (!headDeadline_) bodyBytes_ += size - i;
    }

    // Registers an idle connection's eventfd with the listener for its life.
    class IdleWhile {
    public:
        IdleWhile(Listener& owner, int told) : owner_(owner), told_(told) {
            if (told_ < 0) return;
            std::lock_guard lock(owner_.addressesMutex_);
            owner_.idle_.insert(told_);
        }
        ~IdleWhile() {
            if (told_ < 0) return;
            std::lock_guard lock(owner_.addressesMutex_);
            owner_.idle_.erase(told_);
        }
        IdleWhile(const IdleWhile&) = delete;
        IdleWhile& operator=(const IdleWhile&) = delete;

    private:
        Listener& owner_;
        const int told_;
    };

    Listener& owner_;
    socket_t sock_;
    int told_ = -1;   // eventfd the listener signals while the connection waits for its next request
    SSL* ssl_ = nullptr;
    std::optional<Clock::time_point> headDeadline_;
    std::uint32_t lastBytes_ = 0;
    std::optional<Clock::time_point> bodyStart_;
    std::uint64_t bodyBytes_ = 0;
};

Listener::Listener(SSL_CTX* tls, std::chrono::milliseconds headerTimeout, ConnectionThreadLimits threads)
    : tls_(tls), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), headerTimeout_(headerTimeout), threads_(threads) {
    // A connection that must wait takes one of the threads beyond the serving ones only to be queued.
    new_task_queue = [limit = threads_.inAll + kHandingThreads] { return new ConnectionThreads(limit); };
    // Small answers on kept-alive connections must not wait for delayed acknowledgements.
    set_tcp_nodelay(true);
}

Listener::~Listener() {
    for (const auto& [address, connections] : waiting_)
        for (const Waiting& connection : connections) ::close(connection.sock);
    if (wake_ >= 0) ::close(wake_);
}

bool Listener::listenUntilHalted() {
    // The connection threads inherit this thread's signal mask: a peer that hangs up while OpenSSL
    // writes then gives EPIPE instead of SIGPIPE, which would end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // Room for a burst of connections while they are handed to their threads.
    widenBacklog(*this);
    return listen_after_bind();
}

void Listener::halt() {
    halting_ = true;
    if (wake_ >= 0) {
        const eventfd_t one = 1;
        const ssize_t written = ::write(wake_, &one, sizeof one);
        static_cast<void>(written);  // a full counter has been signalled already
    }
    std::map<std::string, std::deque<Waiting>> waiting;
    {
        std::lock_guard lock(addressesMutex_);
        halted_ = true;
        waiting.swap(waiting_);
    }
    for (const auto& [address, connections] : waiting)
        for (const Waiting& connection : connections) {
            ::close(connection.sock);
            --open_;
        }
    stop();
}

void Listener::closeAfterAnswer() {
    closeRequested = true;
}

httplib::Headers Listener::headersAsSent(const httplib::Request& request) {
    httplib::Headers headers = request.headers;
    if (gzipAccepted) headers.emplace("Accept-Encoding", takenEncoding);
    return headers;
}

void Listener::compressAnswer(httplib::Response& response) {
    if (!std::exchange(gzipAccepted, false) || response.body.empty() || response.has_header("Content-Encoding") ||
        !compressible(response.get_header_value("Content-Type")))
        return;
    if (response.body.size() > UINT_MAX / 2) return;
    thread_local Deflater deflater;
    auto packed = deflater.compress(response.body);
    if (!packed) return;
    response.body = std::move(*packed);
    response.set_header("Content-Encoding", "gzip");
    response.headers.erase("Content-Length");
    response.set_header("Content-Length", std::to_string(response.body.size()));
}

bool Listener::wait(socket_t sock, short events, int ms, int told) const {
    pollfd fds[3] = {{sock, events, 0}, {wake_, POLLIN, 0}, {told, POLLIN, 0}};   // a negative fd is skipped
    int n;
    do n = ::poll(fds, 3, ms);
    while (n < 0 && errno == EINTR);
    if (n > 0 && fds[2].revents != 0) {
        eventfd_t count = 0;
        static_cast<void>(eventfd_read(told, &count));
    }
    return n > 0 && fds[0].revents != 0;
}

void Listener::tellIdle() {
    const eventfd_t one = 1;
    for (const int told : idle_) static_cast<void>(eventfd_write(told, one));   // a full counter has been told
}

bool Listener::process_and_close_socket(socket_t sock) {
    Waiting next{sock, Clock::now()};
    std::string address;
    int port = 0;
    addressOf(sock, true, address, port);
    {
        std::lock_guard lock(addressesMutex_);
        if (halted_) {
            ::close(sock);
            return false;
        }
        ++open_;
        if (!mayServe(address)) {
            waiting_[address].push_back(next);
            tellIdle();
            return true;
        }
        ++serving_[address];
        ++servingInAll_;
    }
    for (;;) {
        serveConnection(next.sock, next.came);
        std::lock_guard lock(addressesMutex_);
        if (--serving_[address] == 0) serving_.erase(address);
        --servingInAll_;
        const auto queue = halted_ ? waiting_.end() : nextWaiting();
        const bool taken = queue != waiting_.end();
        if (taken) {
            address = queue->first;
            next = queue->second.front();
            queue->second.pop_front();
            if (queue->second.empty()) waiting_.erase(queue);
            ++serving_[address];
            ++servingInAll_;
        }
        // The threads each address holds changed: an idle connection may now be the one to give way.
        if (!halted_ && !waiting_.empty()) tellIdle();
        if (!taken) return true;
    }
}

bool Listener::mayServe(const std::string& address) const {
    const auto it = serving_.find(address);
    const std::size_t held = it == serving_.end() ? 0 : it->second;
    if (held >= threads_.perAddress || servingInAll_ >= threads_.inAll) return false;
    return servingInAll_ + threads_.reserved < threads_.inAll || held < threads_.few;
}

std::map<std::string, std::deque<Listener::Waiting>>::iterator Listener::nextWaiting() {
    auto best = waiting_.end();
    std::size_t fewest = 0;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (!mayServe(it->first)) continue;
        const auto serving = serving_.find(it->first);
        const std::size_t held = serving == serving_.end() ? 0 : serving->second;
        if (best == waiting_.end() || held < fewest ||
            (held == fewest && it->second.front().came < best->second.front().came)) {
            best = it;
            fewest = held;
        }
    }
    return best;
}

bool Listener::othersWaiting(const std::string& address) {
    std::lock_guard lock(addressesMutex_);
    if (waiting_.empty()) return false;
    // As if this thread had come free.
    if (--serving_[address] == 0) serving_.erase(address);
    --servingInAll_;
    const bool wanted = nextWaiting() != waiting_.end();
    ++serving_[address];
    ++servingInAll_;
    return wanted;
}

void Listener::serveConnection(socket_t sock, Clock::time_point came) {
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    Connection connection(*this, sock);
    connection.expectHead(came + headerTimeout_);
    std::string address;
    int port = 0;
    addressOf(sock, true, address, port);
    bool tls = false;
    if (connection.firstByte(tls)) {
        if (!tls) {
            serve(connection, nullptr, address);
        } else if (std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(tls_), SSL_free);
                   ssl && connection.acceptTls(ssl.get())) {
            if (serve(connection, ssl.get(), address)) SSL_shutdown(ssl.get());
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    --open_;
}

bool Listener::serve(Connection& connection, SSL* ssl, const std::string& address) {
    const auto markTls = [this, ssl](httplib::Request& request) {
        request.ssl = ssl;
        gzipAccepted = false;
        if (compressesAnswers_) takeGzipAcceptance(request);
    };
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        bool closed = false;
        closeRequested = false;
        served = process_request(connection, left == 1, closed, markTls);
        // A connection kept alive gives its thread up when others of its address wait for one.
        if (!served || closed || std::exchange(closeRequested, false) ||
            !connection.awaitNext([&] { return othersWaiting(address); }))
            break;
        connection.expectHead(Clock::now() + headerTimeout_);
    }
    return served;
}

}  // namespace emu
