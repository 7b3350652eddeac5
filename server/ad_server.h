// The ad server on a loopback listener of its own, with its tracker host on another: the load
// "/api/client/cashow" and the event report "/api/client/ctrack" (form-encoded envelopes whose
// "paras" it deciphers with the app secret), creative images (and an HTML error page served as a
// false image), page creatives, and every tracker GET. Each request is recorded; the load answers
// the reply a test sets, by default a demo banner.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/emulator.h"

namespace emu {

class AdServer {
public:
    static constexpr const char* kLoadPath = "/api/client/cashow";
    static constexpr const char* kTrackPath = "/api/client/ctrack";
    // The creative images it serves under "/images/", and the false image (an HTML error page).
    static constexpr const char* kBannerImage = "banner.png";
    static constexpr const char* kStartupImage = "startup.png";
    static constexpr const char* kInterstitialImage = "inter.png";
    static constexpr const char* kErrorImage = "error.png";
    // The demo banner's click event; its value is the address of the landing page it serves under
    // "/pages/" (percent-encoded as the server sends it).
    static constexpr int kDemoClickEvent = 1;
    static constexpr const char* kDemoLandingPage = "square.html";

    struct Received {
        RecordedRequest request;
        std::map<std::string, std::string> envelope;   // the form fields
        std::map<std::string, std::string> paras;      // deciphered "paras" (empty when it could not be)
        std::string refusal;                           // why it was refused; empty when accepted
    };

    explicit AdServer(std::string appSecret = {});
    ~AdServer();
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    bool start();
    void stop();
    // "http://127.0.0.1:<port>", "127.0.0.1:<port>" (the client's host setting) and the tracker
    // host's address; empty while stopped.
    std::string url() const;
    std::string host() const;
    std::string trackerUrl() const;
    std::string imageUrl(const std::string& name) const;
    std::string pageUrl(const std::string& name) const;

    void setAppSecret(std::string secret);
    // The JSON text the load answers from now on (the demo banner until set).
    void setLoadReply(std::string json);
    // How long the load waits, after recording the request, before it answers (0 until set).
    void setLoadDelay(double seconds);
    // The event report's answer: its status and body ({"result":1} with 200 until set); `dropped`
    // ends the connection without an answer.
    void setTrackAnswer(int status, std::string body, bool dropped = false);
    // A page creative under "/pages/<name>".
    void setPage(const std::string& name, std::string html);

    // The demo banner reply: one image creative of kBannerImage with a show and a close tracker,
    // whose click opens the landing page.
    std::string demoBannerReply() const;
    std::string demoLandingUrl() const { return pageUrl(kDemoLandingPage); }

    std::vector<Received> loads() const;
    std::vector<Received> tracks() const;
    std::vector<RecordedRequest> trackerHits() const;
    int imageRequests(const std::string& name) const;
    // Forgets the requests and restores the default answers.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
