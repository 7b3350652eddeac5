#include "server/analytics_collector.h"
#include "server/loopback_server_thread.h"

#include "server/crypto.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <mutex>
#include <thread>

namespace emu {
namespace {

// The private key matching the public key of the app bundle's "metaData" resource.
constexpr const char* kPrivateKeyPem = R"(-----BEGIN PRIVATE KEY-----
MIICeAIBADANBgkqhkiG9w0BAQEFAASCAmIwggJeAgEAAoGBAMSv4fgSV0WXZgoQ
Fy6mwIJbO8SC96FOFlbalOpCrfxCDcvVo4svo6Q5E1n1mMMRiabcC9GneZkfvw/Z
ziRm9O0lVG9BFiuUaBNWnj57XsYZcsWeAaBDIgacwpO7eBtCy6UBBhMVASmB15Ss
vvASLtvSCOVMAVBJECBrus7sxavvAgMBAAECgYEAmXF9oMLuQuRyPrd+3m5JEWmL
nyttdPIui2PLeVa71WjSyorJI/TufVfpuOzZWJV+Bib1MYKuYr9Zl0wcflm0CU2T
4f/WbHwv+d04By51XC2gHhJryxjXAyUzP733F/e3kDAFLQbsVcyXhL7CehnWrcZj
clR+HlD2o5ttJ9tVR8ECQQD+PA02kmzUuyf0mEi7AObfgLS80FrWeSjD2iJezqPA
2uB0FVX1hdrOqNy0F44X6vWsLhya2/wb/lTHsddhj91DAkEAxg2HoqV9ryZhSGC0
oJ6MvERxe5mroABUZJeqHZ6AcjNhxhLr7aUQAdOVc4zw9QOSC1TKvDL5VTigkeK8
nlTV5QJBAL6jWykbvV37hWeFNax8baMVCPI4rpT6v1W1YWaEPwijWAHT6eQ03jFv
MCgfLZ7Dwjq9TRfWc4KuQPaJZb8zuK8CQFbxZZOvFqenL5m4alMAh0O2wCLEaSVK
P8IRGmr6Q+TeTZPIhq3Cgm5q1fbt7nGA6cHzrTRFJFOXElY4tRjEoUkCQQD6dXZV
fGhL+afrcY5WR3QMOzqPwv3tcrehS+DMwq3q7ugvGftPK/5flkQFRLE8h+BWIZIW
5jjusOe/twkPZ10s
-----END PRIVATE KEY-----
)";

constexpr const char* kJson = "application/json;charset=UTF-8";
constexpr const char* kProductKeyPath = "/api/appReportRest/getProductIdAndPublicKey";
// The largest body a path takes; the handlers read bodies themselves, past the HTTP library's own
// 8 KB limit on form bodies, which a batch of 20 lines exceeds.
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;
const char* const kUploadPaths[] = {"/api/appReportRest/userBehavior", "/api/appReportRest/userEvent",
                                    "/api/appReportRest/customEvent", "/api/appReportRest/errorReport",
                                    "/api/appReportRest/httpRecord"};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return std::nullopt;
        out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return out;
}

// UTF-8 text of characters below 256 back to their Latin-1 bytes.
std::optional<std::string> latin1Bytes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F)));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> gunzip(const std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    int result = Z_OK;
    char buffer[16384];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> base64(const std::string& text) {
    try {
        return crypto::base64Decode(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::max(hexValue(hex[i]), 0) * 16 + std::max(hexValue(hex[i + 1]), 0)));
    return out;
}

std::optional<std::string> tripleDesDecrypt(const std::string& cipher, const std::string& keyHex, const std::string& ivHex) {
    const std::string key = unhex(keyHex), iv = unhex(ivHex);
    if (key.size() < 24 || iv.size() != 8) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(cipher.size() + 8, '\0');
    int written = 0, last = 0;
    const bool ok =
        ctx &&
        EVP_DecryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::optional<std::string> rsaDecrypt(const std::string& cipher) {
    BIO* bio = BIO_new_mem_buf(kPrivateKeyPem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return std::nullopt;
    const auto block = static_cast<std::size_t>(EVP_PKEY_get_size(key));
    std::optional<std::string> plain = std::string();
    if (cipher.empty() || cipher.size() % block != 0) plain.reset();
    for (std::size_t offset = 0; plain && offset < cipher.size(); offset += block) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::string out(block, '\0');
        std::size_t length = out.size();
        const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
                        EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                                         reinterpret_cast<const unsigned char*>(cipher.data()) + offset, block) == 1;
        EVP_PKEY_CTX_free(ctx);
        if (!ok) {
            plain.reset();
            break;
        }
        plain->append(out.data(), length);
    }
    EVP_PKEY_free(key);
    return plain;
}

// The pairs of a form body, values left escaped.
std::map<std::string, std::string> escapedFormFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (const auto eq = pair.find('='); eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The collector's public key as the product key file holds it: Base64 of the DER SubjectPublicKeyInfo.
std::string publicKeyText() {
    BIO* bio = BIO_new_mem_buf(kPrivateKeyPem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return {};
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    EVP_PKEY_free(key);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(4 * ((length + 2) / 3)), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der, length);
    OPENSSL_free(der);
    return text;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string jsonAnswer(const nlohmann::json& answer) { return answer.dump(); }

RecordedRequest recordedRequest(const httplib::Request& request) {
    RecordedRequest out;
    out.method = request.method;
    out.path = request.path;
    out.body = request.body;
    out.headers.assign(request.headers.begin(), request.headers.end());
    for (const auto& [name, value] : escapedFormFields(request.body)) out.params.emplace_back(name, value);
    return out;
}

}  // namespace

struct AnalyticsCollector::Impl {
    std::mutex lifecycle;
    LoopbackServerThread listener;

    mutable std::mutex mutex;   // guards everything below
    std::string iv;
    std::map<std::string, Product> products;   // application key -> product
    std::optional<SessionAnswer> nextAnswer;
    std::map<std::string, std::string> sessions;   // session id -> key
    std::map<std::string, std::pair<int, int>> failures;   // path -> (count, status)
    std::map<std::string, std::vector<std::string>> lines;
    std::map<std::string, int> requests;
    std::map<std::string, int> unreadable;
    std::map<std::string, RecordedRequest> last;

    // Counts the request; true when it is to fail (the response is then set).
    bool arrive(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        ++requests[request.path];
        last[request.path] = recordedRequest(request);
        auto it = failures.find(request.path);
        if (it == failures.end() || it->second.first <= 0) return false;
        --it->second.first;
        if (it->second.second > 0) {
            response.status = it->second.second;
            response.set_content("{\"code\":\"500\"}", kJson);
        } else {
            // A head promising a body that never comes: the client sees the connection drop.
            response.set_content_provider(64, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        }
        return true;
    }

    void refuse(const std::string& path, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            ++unreadable[path];
        }
        response.status = 400;
        response.set_content("{\"code\":\"1\"}", kJson);
    }

    void session(const httplib::Request& request, httplib::Response& response) {
        if (arrive(request, response)) return;
        const auto fields = escapedFormFields(request.body);
        const auto data = fields.count("data") ? percentDecoded(fields.at("data")) : std::nullopt;
        const auto cipher = data ? base64(*data) : std::nullopt;
        const auto line = cipher ? rsaDecrypt(*cipher) : std::nullopt;
        if (!line) return refuse(request.path, response);
        SessionAnswer answer;
        {
            std::lock_guard lock(mutex);
            lines[request.path].push_back(*line);
            if (nextAnswer) {
                answer = *nextAnswer;
                nextAnswer.reset();
            }
        }
        if (answer.code) {
            response.set_content("{\"code\":\"" + *answer.code + "\"}", kJson);
            return;
        }
        if (answer.sessionId.empty()) answer.sessionId = crypto::randomHex(16);
        if (answer.key.empty()) answer.key = crypto::randomHex(24);
        {
            std::lock_guard lock(mutex);
            sessions[answer.sessionId] = answer.key;
        }
        response.set_content("{\"code\":0,\"msg\":\"ok\",\"sessionid\":\"" + answer.sessionId + "\",\"key\":\"" +
                                 answer.key + "\",\"dataUploadStrategy\":" + std::to_string(answer.dataUploadStrategy) + "}",
                             kJson);
    }

    std::string keyOf(const std::string& sessionId) const {
        std::lock_guard lock(mutex);
        const auto it = sessions.find(sessionId);
        return it == sessions.end() ? std::string() : it->second;
    }

    std::string ivHex() const {
        std::lock_guard lock(mutex);
        return iv;
    }

    void upload(const httplib::Request& request, httplib::Response& response) {
        if (arrive(request, response)) return;
        const auto fields = escapedFormFields(request.body);
        const std::string key = fields.count("sid") ? keyOf(fields.at("sid")) : std::string();
        const auto text = fields.count("data") ? percentDecoded(fields.at("data")) : std::nullopt;
        const auto packed = text ? latin1Bytes(*text) : std::nullopt;
        const auto unpacked = packed ? gunzip(*packed) : std::nullopt;
        const auto cipher = unpacked ? base64(*unpacked) : std::nullopt;
        const auto plain = cipher && !key.empty() ? tripleDesDecrypt(*cipher, key, ivHex()) : std::nullopt;
        if (!plain) return refuse(request.path, response);
        {
            std::lock_guard lock(mutex);
            auto& kept = lines[request.path];
            for (auto& line : splitLines(*plain)) kept.push_back(std::move(line));
        }
        response.set_content("{\"code\":0,\"msg\":\"ok\"}", kJson);
    }

    // The product key of a registered application key, for a request signed as the agent signs it:
    // "sign" is the XXTEA cipher of the key followed by "t", under the upper-case MD5 of that text.
    void productKey(const httplib::Request& request, httplib::Response& response) {
        if (arrive(request, response)) return;
        const auto fields = escapedFormFields(request.body);
        const auto field = [&fields](const char* name) {
            const auto it = fields.find(name);
            return it == fields.end() ? std::string() : it->second;
        };
        const std::string appKey = field("eVeltoAppKey"), t = field("t");
        std::optional<Product> product;
        {
            std::lock_guard lock(mutex);
            if (const auto it = products.find(appKey); it != products.end()) product = it->second;
        }
        if (!product || appKey.empty() || t.empty()) {
            response.set_content(jsonAnswer({{"code", "1"}, {"msg", "unknown application key"}}), kJson);
            return;
        }
        const std::string signedText = appKey + t;
        const auto plain = crypto::xxteaDecipherHex(field("sign"), upperCase(crypto::md5Hex(signedText)));
        if (!plain || !crypto::sameText(*plain, signedText)) {
            response.set_content(jsonAnswer({{"code", "2"}, {"msg", "the sign does not match"}}), kJson);
            return;
        }
        response.set_content(jsonAnswer({{"code", 0},
                                         {"msg", "ok"},
                                         {"productId", product->productId},
                                         {"publicKey", product->publicKey.value_or(publicKeyText())}}),
                             kJson);
    }

    void screenshot(const httplib::Request& request, httplib::Response& response) {
        if (arrive(request, response)) return;
        const std::string key = keyOf(request.get_header_value("sid"));
        const auto cipher = base64(request.get_header_value("data"));
        const auto plain = cipher && !key.empty() ? tripleDesDecrypt(*cipher, key, ivHex()) : std::nullopt;
        if (!plain || request.body.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return refuse(request.path, response);
        {
            std::lock_guard lock(mutex);
            lines[request.path].push_back(*plain);
        }
        response.set_content("{\"code\":0,\"msg\":\"ok\"}", kJson);
    }
};

AnalyticsCollector::AnalyticsCollector() : impl_(std::make_unique<Impl>()) {}

AnalyticsCollector::~AnalyticsCollector() { stop(); }

bool AnalyticsCollector::start() {
    std::lock_guard lock(impl_->lifecycle);
    if (impl_->listener.running()) return true;
    Impl& impl = *impl_;
    auto server = std::make_unique<httplib::Server>();
    using Handler = void (Impl::*)(const httplib::Request&, httplib::Response&);
    // Every path reads its own body, at most kMaxBody bytes; a longer one is refused with 413.
    const auto post = [&server, &impl](const char* path, Handler handler) {
        server->Post(path, [&impl, handler](const httplib::Request& request, httplib::Response& response,
                                            const httplib::ContentReader& reader) {
            httplib::Request withBody = request;
            bool over = false;
            const bool read = reader([&](const char* data, std::size_t length) {
                over = withBody.body.size() + length > kMaxBody;
                if (!over) withBody.body.append(data, length);
                return !over;
            });
            if (!read || over) {
                response.status = over ? 413 : 400;
                response.set_header("Connection", "close");
                response.set_content(jsonAnswer({{"code", std::to_string(response.status)},
                                                 {"msg", over ? "the body is larger than 16 MB" : "the body ended early"}}),
                                     kJson);
                return;
            }
            (impl.*handler)(withBody, response);
        });
    };
    post(kSessionPath, &Impl::session);
    post(kProductKeyPath, &Impl::productKey);
    for (const char* path : kUploadPaths) post(path, &Impl::upload);
    post("/api/appReportRest/screenshot", &Impl::screenshot);
    server->set_keep_alive_max_count(1);
    return impl.listener.start(std::move(server));
}

void AnalyticsCollector::stop() {
    std::lock_guard lock(impl_->lifecycle);
    impl_->listener.stop();
}

std::string AnalyticsCollector::url() const {
    return impl_->listener.url();
}

void AnalyticsCollector::setTripleDesIv(const std::string& hex) {
    std::lock_guard lock(impl_->mutex);
    impl_->iv = hex;
}

void AnalyticsCollector::setNextSessionAnswer(SessionAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->nextAnswer = std::move(answer);
}

void AnalyticsCollector::setProduct(const std::string& appKey, const std::string& productId,
                                    std::optional<std::string> publicKey) {
    std::lock_guard lock(impl_->mutex);
    impl_->products[appKey] = Product{productId, std::move(publicKey)};
}

std::string AnalyticsCollector::publicKey() { return publicKeyText(); }

void AnalyticsCollector::failNextRequests(const std::string& path, int count, int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->failures[path] = {count, status};
}

std::vector<std::string> AnalyticsCollector::lines(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->lines.find(path);
    return it == impl_->lines.end() ? std::vector<std::string>() : it->second;
}

int AnalyticsCollector::requestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->requests.find(path);
    return it == impl_->requests.end() ? 0 : it->second;
}

int AnalyticsCollector::unreadableCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->unreadable.find(path);
    return it == impl_->unreadable.end() ? 0 : it->second;
}

std::optional<RecordedRequest> AnalyticsCollector::lastRequest(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->last.find(path);
    if (it == impl_->last.end()) return std::nullopt;
    return it->second;
}

std::string AnalyticsCollector::sessionKey(const std::string& sessionId) const { return impl_->keyOf(sessionId); }

void AnalyticsCollector::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->lines.clear();
    impl_->requests.clear();
    impl_->unreadable.clear();
    impl_->last.clear();
    impl_->failures.clear();
}

std::vector<AnalyticsCollector::PageVisit> AnalyticsCollector::pageVisits() const {
    // Columns of a page-visit line: page 11, total time 13, previous page 14, enter 37, leave 38.
    std::vector<PageVisit> visits;
    for (const auto& line : lines(kPageVisitPath)) {
        std::vector<std::string> columns;
        std::size_t start = 0;
        while (true) {
            const auto tab = line.find('\t', start);
            columns.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (columns.size() < 39) continue;
        visits.push_back({columns[11], columns[14], columns[13], columns[37], columns[38]});
    }
    return visits;
}

}  // namespace emu
