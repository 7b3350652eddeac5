#include "server/ad_server.h"

#include <cairo.h>
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/crypto.h"
#include "server/loopback_server_thread.h"

namespace emu {

namespace {

RecordedRequest adRecorded(const httplib::Request& request) {
    RecordedRequest out;
    out.method = request.method;
    out.path = request.path;
    out.body = request.body;
    out.headers.assign(request.headers.begin(), request.headers.end());
    for (const auto& [name, value] : request.params) out.params.emplace_back(name, value);
    return out;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A creative picture: a two-colour gradient with a title across it.
std::string creativePng(int width, int height, double r, double g, double b, const char* title) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, r * 0.55, g * 0.55, b * 0.9);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height / 3.0 > 64 ? 64 : height / 3.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, title, &extents);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, width / 2.0 - extents.width / 2 - extents.x_bearing, height / 2.0 - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, title);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendPng, &png);
    cairo_surface_destroy(surface);
    return png;
}

// Every byte outside the unreserved set as %XX, as the server sends a click value.
std::string adPercentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::map<std::string, std::string> splitParas(const std::string& plain) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= plain.size()) {
        auto end = plain.find('&', start);
        if (end == std::string::npos) end = plain.size();
        const auto pair = plain.substr(start, end - start);
        if (const auto eq = pair.find('='); eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
        start = end + 1;
    }
    return out;
}

}  // namespace

struct AdServer::Impl {
    std::mutex lifecycle;
    LoopbackServerThread api;
    LoopbackServerThread trackers;

    mutable std::mutex mutex;
    std::string appSecret;
    std::optional<std::string> loadReply;
    double loadDelay = 0;
    int trackStatus = 200;
    std::string trackBody = R"({"result":1})";
    bool trackDropped = false;
    std::map<std::string, std::string> pages;
    std::map<std::string, std::string> images;
    std::map<std::string, int> imageCounts;
    std::vector<Received> loads, tracks;
    std::vector<RecordedRequest> trackerHits;

    Received receive(const httplib::Request& request) {
        Received received;
        received.request = adRecorded(request);
        for (const auto& [name, value] : request.params) received.envelope.emplace(name, value);
        static const std::vector<std::string> allowed = {"appKey", "paras", "clientType", "clientVersion", "format", "version"};
        for (const auto& [name, value] : received.envelope)
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) received.refusal = "unexpected field " + name;
        const auto field = [&](const char* name) {
            const auto it = received.envelope.find(name);
            return it == received.envelope.end() ? std::string() : it->second;
        };
        if (received.refusal.empty() && (field("clientType") != "20" || field("clientVersion") != "1.1.1" ||
                                         field("format") != "json" || field("version") != "v1.0" || field("appKey").empty()))
            received.refusal = "bad envelope";
        std::string secret;
        {
            std::lock_guard lock(mutex);
            secret = appSecret;
        }
        if (received.refusal.empty()) {
            const auto plain = crypto::xxteaDecipherHex(field("paras"), secret);
            if (field("paras").empty() || !plain)
                received.refusal = "bad paras";
            else
                received.paras = splitParas(*plain);
        }
        return received;
    }
};

AdServer::AdServer(std::string appSecret) : impl_(std::make_unique<Impl>()) { impl_->appSecret = std::move(appSecret); }

AdServer::~AdServer() { stop(); }

bool AdServer::start() {
    std::lock_guard lock(impl_->lifecycle);
    if (impl_->api.running()) return true;
    Impl& impl = *impl_;
    {
        std::lock_guard data(impl.mutex);
        if (impl.images.empty()) {
            impl.images[kBannerImage] = creativePng(640, 100, 0.18, 0.55, 0.95, "\xe4\xba\x91\xe6\xb8\xb8\xe5\xb9\xbf\xe5\x9c\xba");
            impl.images[kStartupImage] = creativePng(640, 960, 0.95, 0.45, 0.2, "\xe4\xba\x91\xe9\x80\x9f\xe7\x9b\xb8\xe5\x86\x8c");
            impl.images[kInterstitialImage] = creativePng(600, 500, 0.3, 0.75, 0.45, "\xe4\xba\x91\xe7\x9b\x98\xe4\xbc\x9a\xe5\x91\x98");
        }
        // The demo banner's landing page.
        impl.pages.emplace(kDemoLandingPage,
                           "<html><head><meta charset=\"utf-8\"><title>云游广场</title></head>"
                           "<body><h1>云游广场</h1><p>邀请好友得空间，签到赢流量。</p></body></html>");
    }
    auto api = std::make_unique<httplib::Server>();
    api->Post(kLoadPath, [&impl, this](const httplib::Request& request, httplib::Response& response) {
        auto received = impl.receive(request);
        std::string reply;
        double delay;
        {
            std::lock_guard lock(impl.mutex);
            impl.loads.push_back(received);
            reply = impl.loadReply ? *impl.loadReply : std::string();
            delay = impl.loadDelay;
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        if (!received.refusal.empty())
            reply = R"({"result":0,"msg":")" + received.refusal + "\"}";
        else if (reply.empty())
            reply = demoBannerReply();
        response.set_content(reply, "application/json");
    });
    api->Post(kTrackPath, [&impl](const httplib::Request& request, httplib::Response& response) {
        auto received = impl.receive(request);
        int status;
        std::string body;
        bool dropped;
        {
            std::lock_guard lock(impl.mutex);
            impl.tracks.push_back(received);
            status = impl.trackStatus;
            body = impl.trackBody;
            dropped = impl.trackDropped;
        }
        if (dropped) {
            response.status = 500;
            response.set_header("Connection", "close");
            response.set_content_provider(1, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        response.status = status;
        response.set_content(received.refusal.empty() ? body : R"({"result":0,"msg":")" + received.refusal + "\"}",
                             "application/json");
    });
    api->Get("/images/(.+)", [&impl](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        std::lock_guard lock(impl.mutex);
        ++impl.imageCounts[name];
        if (name == kErrorImage) {
            // A portal's error page where the picture should be.
            response.set_content("<html><head><title>Error</title></head><body>Service unavailable</body></html>", "text/html");
            return;
        }
        const auto it = impl.images.find(name);
        if (it == impl.images.end()) {
            response.status = 404;
            response.set_content("<html><body>Not found</body></html>", "text/html");
            return;
        }
        response.set_content(it->second, "image/png");
    });
    api->Get("/pages/(.+)", [&impl](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(impl.mutex);
        const auto it = impl.pages.find(request.matches[1]);
        if (it == impl.pages.end()) {
            response.status = 404;
            return;
        }
        response.set_content(it->second, "text/html; charset=utf-8");
    });
    auto trackers = std::make_unique<httplib::Server>();
    trackers->Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(impl.mutex);
            impl.trackerHits.push_back(adRecorded(request));
        }
        response.set_content("ok", "text/plain");
    });
    // One request per connection: a connection the client keeps open would hold stop() for the
    // whole keep-alive time-out.
    api->set_keep_alive_max_count(1);
    trackers->set_keep_alive_max_count(1);
    if (!impl.api.start(std::move(api)) || !impl.trackers.start(std::move(trackers))) {
        impl.api.stop();
        impl.trackers.stop();
        return false;
    }
    return true;
}

void AdServer::stop() {
    std::lock_guard lock(impl_->lifecycle);
    impl_->api.stop();
    impl_->trackers.stop();
}

std::string AdServer::url() const { return impl_->api.url(); }

std::string AdServer::host() const {
    const auto base = url();
    const std::string scheme = "http://";
    return base.rfind(scheme, 0) == 0 ? base.substr(scheme.size()) : base;
}

std::string AdServer::trackerUrl() const { return impl_->trackers.url(); }

std::string AdServer::imageUrl(const std::string& name) const { return url() + "/images/" + name; }

std::string AdServer::pageUrl(const std::string& name) const { return url() + "/pages/" + name; }

void AdServer::setAppSecret(std::string secret) {
    std::lock_guard lock(impl_->mutex);
    impl_->appSecret = std::move(secret);
}

void AdServer::setLoadReply(std::string json) {
    std::lock_guard lock(impl_->mutex);
    impl_->loadReply = std::move(json);
}

void AdServer::setLoadDelay(double seconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->loadDelay = seconds;
}

void AdServer::setTrackAnswer(int status, std::string body, bool dropped) {
    std::lock_guard lock(impl_->mutex);
    impl_->trackStatus = status;
    impl_->trackBody = std::move(body);
    impl_->trackDropped = dropped;
}

void AdServer::setPage(const std::string& name, std::string html) {
    std::lock_guard lock(impl_->mutex);
    impl_->pages[name] = std::move(html);
}

std::string AdServer::demoBannerReply() const {
    const auto tracker = trackerUrl();
    return std::string(R"({"result":1,"msg":"","userAccess":"demo-access","position":{"posId":7,"cacheExpire":300,"duration":5,)") +
           R"("publishes":[{"creatives":[{"creativeId":9,"creativeType":1,"pubId":8,"weight":1,"isDsp":false,)" +
           R"("mediaFiles":[{"mediaFileId":10,"type":2,"width":640,"height":100,"url":")" + imageUrl(kBannerImage) +
           R"(","event":)" + std::to_string(kDemoClickEvent) + R"(,"value":")" + adPercentEncoded(demoLandingUrl()) + R"("}],)" +
           R"("trackings":[{"et":101,"tkus":[")" + tracker + R"(/show/9"]},{"et":6,"tkus":[")" + tracker +
           R"(/close/9"]}]}]}]}})";
}

std::vector<AdServer::Received> AdServer::loads() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->loads;
}

std::vector<AdServer::Received> AdServer::tracks() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tracks;
}

std::vector<RecordedRequest> AdServer::trackerHits() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->trackerHits;
}

int AdServer::imageRequests(const std::string& name) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->imageCounts.find(name);
    return it == impl_->imageCounts.end() ? 0 : it->second;
}

void AdServer::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->loads.clear();
    impl_->tracks.clear();
    impl_->trackerHits.clear();
    impl_->imageCounts.clear();
    impl_->loadReply.reset();
    impl_->loadDelay = 0;
    impl_->trackStatus = 200;
    impl_->trackBody = R"({"result":1})";
    impl_->trackDropped = false;
}

}  // namespace emu
