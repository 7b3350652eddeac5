// The casting media server against a plain sendfile(2) file server: both serve the same 200 MB file on the
// same address, fetched whole with libcurl. Run inside the test namespace:
//   scripts/netns-run.sh build-bench/bin/bench_dlna_media_server
// Reports the ratio of the medians of five interleaved fetches of each (limit 1.5).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/upnp/upnp_kit.h"

namespace {

// A whole number of the 1 MiB blocks that Servers::start() writes. With a remainder the file would
// come out shorter than this, and the size check in fetchFrom() would fail.
constexpr std::size_t kFileBytes = 200u * 1024 * 1024;

// libcurl takes any return value other than the size it passed in as a write error and aborts the
// transfer, so the full size is returned although the data is dropped.
size_t discard(char*, size_t size, size_t count, void* total) {
    *static_cast<std::size_t*>(total) += size * count;
    return size * count;
}

// The result code isn't passed on: a transfer that breaks off shows as a byte count below
// kFileBytes. A new handle for each call means no connection is reused, so every fetch pays for
// its own connection, whichever server answers.
std::size_t fetch(const std::string& url) {
    std::size_t total = 0;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return total;
}

// The least a static file server does: read the request's head, write a fixed answer head and hand the
// file to the kernel with sendfile(2), one connection at a time.
class PlainFileServer {
public:
    // A std::thread destroyed while still joinable ends the process, so the thread is joined here
    // if nobody called stop() before.
    ~PlainFileServer() { stop(); }

    // Returns the port, or -1 on failure. When bind or listen fails, the socket stays in listenFd_
    // with no thread running; stop() then just closes it.
    int start(const std::string& address, const std::string& path) {
        path_ = path;
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        if (listenFd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
            ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0)
            return -1;
        // bind was given port 0, so the kernel chose a free one; getsockname writes it into addr.
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // Started last, since serve() reads listenFd_ and path_ without a lock.
        thread_ = std::thread([this] { serve(); });
        return ntohs(addr.sin_port);
    }

    // The order matters: shutdown wakes the blocked accept4, join waits for an answer still being
    // sent, and only then is the descriptor closed, so its number can't be reused under the
    // thread. A second call returns at once because listenFd_ is -1.
    void stop() {
        if (listenFd_ < 0) return;
        ::shutdown(listenFd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listenFd_);
        listenFd_ = -1;
    }

private:
    void serve() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // Also the way out after stop() has shut the socket down.
            if (fd < 0) return;
            answer(fd);
            ::close(fd);
        }
    }

    void answer(int fd) {
        std::string head;
        char buf[4096];
        // The head may arrive in pieces, and the blank line may be split between two reads, so the
        // whole text so far is searched rather than the latest piece.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            head.append(buf, static_cast<std::size_t>(n));
        }
        const int file = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (file < 0 || ::fstat(file, &st) != 0) {
            if (file >= 0) ::close(file);
            return;
        }
        // "Connection: close" agrees with serve(), which closes the socket after one answer.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                                  std::to_string(st.st_size) + "\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE that
        // would end the process.
        if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size())) {
            off_t offset = 0;
            // sendfile may send less than asked and moves offset on by what it sent, so the loop
            // asks for the rest; zero or an error ends it.
            while (offset < st.st_size && ::sendfile(fd, file, &offset, static_cast<std::size_t>(st.st_size - offset)) > 0) {
            }
        }
        ::close(file);
    }

    std::string path_;
    int listenFd_ = -1;
    std::thread thread_;
};

struct Servers {
    std::string root = std::filesystem::temp_directory_path() / "cv-dlna-bench";
    std::unique_ptr<platform::upnp::Engine> engine;
    std::shared_ptr<platform::upnp::FileMediaServer> media;
    PlainFileServer plain;
    std::string mediaUrl, plainUrl;

    bool start() {
        const char* iface = std::getenv("CV_DLNA_INTERFACE");
        if (iface == nullptr || *iface == '\0') return false;
        std::filesystem::create_directories(root);
        {
            // The inner scope closes the stream, so the file is fully written before either server
            // can open it.
            std::ofstream out(root + "/big.mp4", std::ios::binary);
            std::string block(1 << 20, 'v');
            for (std::size_t i = 0; i < kFileBytes / block.size(); ++i) out << block;
        }
        platform::upnp::setInterface(iface);
        engine = std::make_unique<platform::upnp::Engine>();
        media = std::make_shared<platform::upnp::FileMediaServer>(root, "Bench");
        engine->addDevice(media);
        if (engine->start() != 0 || !media->serveFile("/big.mp4")) return false;
        // Both URLs use this address, so the two fetches differ in the server and not in the
        // network path.
        const auto address = platform::upnp::Engine::serverAddress();
        mediaUrl = "http://" + address + ":" + std::to_string(media->port()) + "/big.mp4";
        const int port = plain.start(address, root + "/big.mp4");
        if (port <= 0) return false;
        plainUrl = "http://" + address + ":" + std::to_string(port) + "/big.mp4";
        return true;
    }
    // Both servers are stopped before the folder they serve from is removed.
    ~Servers() {
        plain.stop();
        if (engine) engine->stop();
        std::filesystem::remove_all(root);
    }
};

Servers& servers() {
    static Servers s;
    // Set up on the first call and tried only once, even if it fails; both benchmarks share this
    // one pair of servers and the one file.
    static const bool started = s.start();
    (void)started;
    return s;
}

void fetchFrom(benchmark::State& state, bool mediaServer) {
    auto& s = servers();
    // mediaUrl is filled only after the engine has started and accepted the file, so it is still
    // empty when no interface was named.
    if (s.mediaUrl.empty()) bench::fail("run inside scripts/netns-run.sh (CV_DLNA_INTERFACE)");
    for (auto _ : state) {
        const auto bytes = fetch(mediaServer ? s.mediaUrl : s.plainUrl);
        if (bytes != kFileBytes) state.SkipWithError("short fetch");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_MediaServerFetch(benchmark::State& state) { fetchFrom(state, true); }
void BM_PlainServerFetch(benchmark::State& state) { fetchFrom(state, false); }

// One iteration makes each repetition a single whole fetch.
BENCHMARK(BM_PlainServerFetch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MediaServerFetch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // Wall-clock time is compared because the plain server sends from a thread of its own, whose
    // work the CPU time of the fetching thread would leave out.
    const int status = bench::runChecked({{"BM_MediaServerFetch", "BM_PlainServerFetch", "media server / plain server",
                                       1.5, bench::MedianRatioReporter::Time::Real}});
    return status;
}
