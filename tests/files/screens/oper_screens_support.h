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

// A parameter of the last request to the path (its form body included), or empty.
inline std::string lastParam(emu::Emulator& server, const std::string& path, const std::string& name) {
    const auto request = server.lastRequest(path);
    return request ? request->param(name).value_or("") : std::string();
}

// Runs the main loop until the emulator holds `count` requests to the path.
inline bool waitHeld(emu::Emulator& server, const std::string& path, std::size_t count = 1) {
    return testsupport::runMainUntil([&] {
        platform::RunLoop::main().post([] {});
        return server.heldRequests(path).size() >= count;
    });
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
