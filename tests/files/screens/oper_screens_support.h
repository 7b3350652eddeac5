// Helpers of the operation bar, chooser, new-folder and search screen tests: the browser fixture
// (emulator, signed-in user, main window with a navigation controller, UI driver) and small probes.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "files/FileOper.h"
#include "files/OperDelegate.h"
#include "files/files_test_support.h"
#include "files/browser/browser_test_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"

namespace operscreens {

// Keeps the types of the operations chosen, in order.
class RecordingOperDelegate : public OperDelegate {
public:
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override { types.push_back(oper->operType()); }
    std::vector<std::uint64_t> types;
};

// The requests the emulator logged to the path, oldest first.
inline std::vector<emu::RecordedRequest> requestsTo(emu::Emulator& server, const std::string& path) {
    std::vector<emu::RecordedRequest> found;
    for (auto& request : server.requestLog())
        if (request.path == path) found.push_back(std::move(request));
    return found;
}

// The colour of the screen at a point (in points).
inline platform::Color screenColorAt(platform::ui::UIDriver& ui, platform::Point point) {
    const platform::Image screen = ui.screenshot();
    return screen.pixelColor(static_cast<int>(std::floor(point.x * screen.scale())),
                             static_cast<int>(std::floor(point.y * screen.scale())));
}

// The browser fixture with folders made on the server as a test needs them.
template <class Base = browsertest::BrowserTest>
class ScreensFixture : public Base {
protected:
    // The folder of that name below the parent, made when missing.
    std::int64_t ensureFolder(const std::string& name, std::int64_t parent = emu::kRootFolder) {
        if (const auto id = Base::folderId(name, parent)) return id;
        class Made : public CADelegateCreateFolder {};
        const auto delegate = std::make_shared<Made>();
        CloudAPI::instance().createFolder(parent, std::nullopt, name, delegate);
        Base::settle();
        Base::server().clearRequests();
        return Base::folderId(name, parent);
    }
};

inline bool sameColor(const platform::Color& a, const platform::Color& b, double tolerance = 0.03) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace operscreens
