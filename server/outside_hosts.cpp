#include "server/outside_hosts.h"

#include "server/connection_threads.h"
#include "server/xml_writer.h"
#include "platform/foundation/text.h"

#include <httplib.h>

#include <array>
#include <functional>
#include <mutex>
#include <thread>

namespace emu {
namespace {

constexpr const char* kOutsideXmlType = "text/xml;charset=UTF-8";

// The demo campaigns, running from 2000 to 2099: a share target, a file-list banner, an alert advert
// (not the one the main screen pops up after sign-in, "advertisement2", which would cover every
// walk of the host), a traffic-coin task and a shareable activity page.
constexpr const char* kDefaultActionList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<configs>"
    "<config><id>1</id><type>share</type><version>1</version>"
    "<paramlist>{\"fromTime\":\"2000-01-01 00:00:00\",\"toTime\":\"2099-12-31 23:59:59\","
    "\"name\":\"春季活动\",\"account\":\"spring@cloudvelto.example\"}</paramlist></config>"
    "<config><id>banner1</id><type>banner</type><version>1</version>"
    "<paramlist>{\"fromTime\":\"2000-01-01 00:00:00\",\"toTime\":\"2099-12-31 23:59:59\",\"repeatpd\":\"3\","
    "\"targetUrl\":\"/web/activity.html?id=7\"}</paramlist></config>"
    "<config><id>advertisement1</id><type>alert</type><version>1</version>"
    "<paramlist>{\"fromTime\":\"2000-01-01 00:00:00\",\"toTime\":\"2099-12-31 23:59:59\",\"repeatpd\":\"1\","
    "\"onlyOne\":\"false\",\"targetUrl\":\"/web/activity.html?id=7\",\"title\":\"邀请好友得空间\","
    "\"content\":\"邀请好友一起用Aurin云\"}</paramlist></config>"
    "<config><id>flow1</id><type>flowfree</type><version>1</version>"
    "<paramlist>{\"fromTime\":\"2000-01-01 00:00:00\",\"toTime\":\"2099-12-31 23:59:59\",\"taskid\":\"1001\"}"
    "</paramlist></config>"
    "<config><id>web7</id><type>web_share</type><version>1</version>"
    "<paramlist>{\"fromTime\":\"2000-01-01 00:00:00\",\"toTime\":\"2099-12-31 23:59:59\",\"taskId\":\"7\","
    "\"title\":\"邀请好友得空间\",\"content\":\"一起来Aurin云领空间\","
    "\"callbackUrl_WX\":\"/web/shareCallback.html?taskId=7&channel=5\","
    "\"callbackUrl_WXTL\":\"/web/shareCallback.html?taskId=7&channel=6\","
    "\"callbackUrl_YX\":\"/web/shareCallback.html?taskId=7&channel=7\","
    "\"callbackUrl_YXTL\":\"/web/shareCallback.html?taskId=7&channel=8\"}</paramlist></config>"
    "</configs>";

// One loopback HTTP listener on a thread of its own.
class Host {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    static constexpr std::size_t kConnectionThreads = 64;

    bool start(const std::string& pattern, bool post, Handler handler) {
        server_ = std::make_unique<httplib::Server>();
        if (post)
            server_->Post(pattern, std::move(handler));
        else
            server_->Get(pattern, std::move(handler));
        server_->set_keep_alive_max_count(1);   // no idle connection holds up stop()
        server_->new_task_queue = [] { return new emu::ConnectionThreads(kConnectionThreads); };
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        emu::widenBacklog(*server_);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();   // stop() ends only a running server
        return true;
    }

    void stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
        server_.reset();
        port_ = 0;
    }

    std::string url() const { return port_ > 0 ? "http://127.0.0.1:" + std::to_string(port_) : std::string(); }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

RecordedRequest recorded(const httplib::Request& request) {
    RecordedRequest out;
    out.method = request.method;
    out.path = request.path;
    if (const auto mark = request.target.find('?'); mark != std::string::npos) out.query = request.target.substr(mark + 1);
    out.body = request.body;
    out.headers.assign(request.headers.begin(), request.headers.end());
    out.params.assign(request.params.begin(), request.params.end());
    return out;
}

}  // namespace

struct OutsideHosts::Impl {
    std::mutex lifecycle;        // guards the hosts and `running`; never taken by a handler
    std::array<Host, 4> hosts;   // play address, conversion, configuration, mail check
    bool running = false;

    std::mutex mutex;   // guards what the handlers read and write
    std::string actionList = kDefaultActionList;
    std::string newMailAnswer = "result=0&new=0";
    std::optional<RecordedRequest> lastRequest;

    void record(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        lastRequest = recorded(request);
    }

    // "<message><body><play_url>" for a known provider and a video with a source; else no address.
    void playUrl(const httplib::Request& request, httplib::Response& response) {
        record(request);
        XmlWriter xml;
        xml.open("message").open("body");
        const std::string source = request.get_param_value("video_res");
        if (request.get_param_value("cp_key") == kContentProviderKey && !source.empty())
            xml.text("play_url", source + "?video_id=" + request.get_param_value("video_id"));
        response.set_content(xml.finish(), kOutsideXmlType);
    }

    // "<xml><output_url>": the converted document's address; empty without a source.
    void convert(const httplib::Request& request, httplib::Response& response) {
        record(request);
        const std::string source = request.get_param_value("uri");
        const std::string output =
            source.empty() ? std::string() : "http://" + request.get_header_value("Host") + "/converted?uri=" +
                                                 platform::text::percentEncode(source);
        response.set_content(XmlWriter().open("xml").text("output_url", output).finish(), kOutsideXmlType);
    }

    void newMail(const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::lock_guard lock(mutex);
        response.set_content(newMailAnswer, "text/plain;charset=UTF-8");
    }

    void configs(const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::lock_guard lock(mutex);
        response.set_content(actionList, kOutsideXmlType);
    }
};

OutsideHosts::OutsideHosts() : impl_(std::make_unique<Impl>()) {}

OutsideHosts::~OutsideHosts() { stop(); }

bool OutsideHosts::start() {
    std::lock_guard lock(impl_->lifecycle);
    if (impl_->running) return true;
    Impl& impl = *impl_;
    auto& [play, conversion, config, mail] = impl.hosts;
    const bool started =
        play.start("/vtapi/getPlayUrl\\.do", false, [&impl](const auto& rq, auto& rs) { impl.playUrl(rq, rs); }) &&
        conversion.start("/admin/approxy/convSvc\\.action", true,
                         [&impl](const auto& rq, auto& rs) { impl.convert(rq, rs); }) &&
        config.start("/download/client/configs/configs\\.xml", false,
                     [&impl](const auto& rq, auto& rs) { impl.configs(rq, rs); }) &&
        mail.start("/webadmin/tarn_mail\\.htmls", false, [&impl](const auto& rq, auto& rs) { impl.newMail(rq, rs); });
    if (!started) {
        for (Host& host : impl.hosts) host.stop();
        return false;
    }
    impl.running = true;
    return true;
}

void OutsideHosts::stop() {
    std::lock_guard lock(impl_->lifecycle);
    for (Host& host : impl_->hosts) host.stop();
    impl_->running = false;
}

std::string OutsideHosts::playUrlServiceUrl() const {
    std::lock_guard lock(impl_->lifecycle);
    return impl_->hosts[0].url();
}

std::string OutsideHosts::conversionServiceUrl() const {
    std::lock_guard lock(impl_->lifecycle);
    return impl_->hosts[1].url();
}

std::string OutsideHosts::configServiceUrl() const {
    std::lock_guard lock(impl_->lifecycle);
    return impl_->hosts[2].url();
}

std::string OutsideHosts::mailServiceUrl() const {
    std::lock_guard lock(impl_->lifecycle);
    return impl_->hosts[3].url();
}

void OutsideHosts::setNewMailAnswer(std::string text) {
    std::lock_guard lock(impl_->mutex);
    impl_->newMailAnswer = std::move(text);
}

void OutsideHosts::setActionList(std::string xml) {
    std::lock_guard lock(impl_->mutex);
    impl_->actionList = std::move(xml);
}

std::optional<RecordedRequest> OutsideHosts::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastRequest;
}

}  // namespace emu
