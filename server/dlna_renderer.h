// A scripted DLNA media renderer for tests: SSDP answers and announcements on plain sockets, a device
// description and the AVTransport and RenderingControl controls on cpp-httplib. Its threads enter a
// network namespace (the far end of the tests' veth pair) before they open sockets. It keeps a log of
// the actions received and, on Play, fetches the address it was given.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace emu {

struct DlnaRendererOptions {
    std::string netnsPath;       // "/proc/<pid>/ns/net" to enter; empty: the caller's namespace
    std::string address;         // the address to serve on and announce, e.g. "10.231.0.2"
    std::string uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000a1";
    std::string friendlyName = "EmuTV";
    bool avTransport = true;     // false: a renderer without AVTransport
    std::string iconUrl = "/icon.png";   // as the description writes it (may point elsewhere)
};

struct DlnaAction {
    std::string name;
    std::map<std::string, std::string> args;
};

class DlnaRenderer {
public:
    explicit DlnaRenderer(DlnaRendererOptions options);
    ~DlnaRenderer();   // stops, saying bye-bye
    DlnaRenderer(const DlnaRenderer&) = delete;
    DlnaRenderer& operator=(const DlnaRenderer&) = delete;

    // Opens the sockets and announces itself; false with the reason when a step fails.
    bool start(std::string* error = nullptr);
    // Says bye-bye (when asked) and closes everything.
    void stop(bool byebye = true);
    void announce();   // ssdp:alive
    void byebye();     // ssdp:byebye

    std::string location() const;   // the description address
    const DlnaRendererOptions& options() const;

    // Script: what the renderer answers.
    void setTransportState(std::string state);
    void setPosition(std::string trackDuration, std::string relTime);
    void setVolume(int volume);
    int volume() const;
    // Answers to `action` tell the state at their arrival but wait to be sent until released (or the
    // renderer stops); heldAnswers() counts those that arrived since holdAnswers().
    void holdAnswers(std::string action);
    void releaseAnswers();
    std::size_t heldAnswers() const;
    // The next `action` answers a SOAP fault with this UPnP error code.
    void failNext(const std::string& action, int code);
    // The next `action` answers with a body that never ends.
    void answerWithoutEnd(const std::string& action);

    std::vector<DlnaAction> actions() const;
    std::vector<DlnaAction> actionsNamed(const std::string& name) const;
    void clearActions();
    std::size_t searchesAnswered() const;
    std::size_t iconFetches() const;

    // The last fetch of the address given by SetAVTransportURI, made on Play: HTTP status (0 when
    // the address could not be reached) and body. A failed fetch stops the renderer with the
    // transport status "ERROR_OCCURRED" until the next address, Play or Stop.
    struct Fetch {
        int status = 0;
        std::string body;
        std::string url;
    };
    std::optional<Fetch> lastFetch() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace emu
