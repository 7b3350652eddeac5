// The viewers against the emulator: the download fixture's signed-in account holding small JPEG
// pictures, the process-wide ordinary download queue emptied around each test, the device profile
// restored, no other apps installed and no addresses opened before or after each test, the URL
// cache's folder present, and a viewer double that records the fetch results it is given on the
// main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/graphics/image.h"
#include "platform/kits/photo_browser.h"
#include "platform/kits/photo_browser_photo.h"
#include "transfer/download_support.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/OriginImageBrowser.h"
#include "files/FileOper.h"
#include "files/browser/BrowserTransferHooks.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "transfer/screens/BrowserTransferHooksSetup.h"
#include "viewers/CloudPhotoBrowserExtensions.h"

namespace viewertest {

// The first visible button with this accessibility label that shows a picture; null when none.
inline std::shared_ptr<platform::ui::Button> pictureButton(platform::ui::UIDriver& ui, std::string_view label) {
    auto button = std::dynamic_pointer_cast<platform::ui::Button>(ui.findByLabel(label));
    if (!button || button->image().isNull()) return nullptr;
    return button;
}

inline std::string jpegOf(int width, int height, platform::Color color = {0.2, 0.4, 0.8, 1}) {
    const auto bytes = platform::Image::fromColor(color, platform::Size{double(width), double(height)}).encodeJPEG(0.8);
    return std::string(bytes.begin(), bytes.end());
}

// A data source over a fixed list of photos.
class ListPhotoSource : public platform::kits::PhotoBrowserDataSource {
public:
    std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> photos;
    std::uint64_t numberOfPhotosInPhotoBrowser(platform::kits::PhotoBrowser&) override { return photos.size(); }
    std::shared_ptr<platform::kits::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::kits::PhotoBrowser&,
                                                                               std::uint64_t index) override {
        return photos[index];
    }
};

class RecordingBrowser : public OriginImageBrowser {
public:
    std::vector<std::shared_ptr<BrowserPhoto>> cuts, failures;
    int callbacks = 0;
    std::function<void()> onRelease;   // called by the destructor, on whichever thread lets it go
    ~RecordingBrowser() override {
        if (onRelease) onRelease();
    }
    void showOriginPhotoByCut(const std::shared_ptr<BrowserPhoto>& photo) override { cuts.push_back(photo); }
    void showOriginPhotoFailure(const std::shared_ptr<BrowserPhoto>& photo) override { failures.push_back(photo); }
    OriginImageCallback callback() {
        return [](OriginImageBrowser& browser) { ++static_cast<RecordingBrowser&>(browser).callbacks; };
    }
};

class ViewerFixture : public downloadtest::DownloadFixture {
protected:
    std::map<std::string, std::string> files() const override {
        return {{"small.jpg", jpegOf(640, 480)}, {"other.jpg", jpegOf(320, 200, {0.9, 0.1, 0.1, 1})}};
    }
    void SetUp() override {
        DownloadFixture::SetUp();
        // The shared home was emptied: the URL cache's folder is made again.
        LocalURLCache::sharedLocalURLCache().initCache();
        GeneralDownloadManager::instance()->reloadDownloadList();
        platform::UrlSchemes::reset();
    }
    void TearDown() override {
        GeneralDownloadManager::instance()->removeAll();
        settle();
        platform::Device::setProfile({});
        // A screen may open an address by itself (the office app's store page when it is missing).
        platform::UrlSchemes::reset();
        DownloadFixture::TearDown();
    }
    static void useTablet(bool tablet) {
        platform::DeviceProfile profile;
        profile.idiom = tablet ? platform::DeviceIdiom::Pad : platform::DeviceIdiom::Phone;
        platform::Device::setProfile(profile);
    }
};

// The operation types of a list, in order.
inline std::vector<std::uint64_t> operTypes(const std::vector<std::shared_ptr<FileOper>>& list) {
    std::vector<std::uint64_t> types;
    for (const auto& oper : list) types.push_back(oper->operType());
    return types;
}

// A main window holding a navigation controller over a plain first screen, for the viewers the
// tests push; the viewers' start-up changes are taken out again afterwards.
class ViewerWindowFixture : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
        Util::setUIHooks(hooks);
        installBrowserTransferHooks();
    }
    void TearDown() override {
        BrowserTransferHooks::install({});
        window->setRootViewController(nullptr);
        navigation.reset();
        window->setHidden(true);
        window.reset();
        CloudPhotoBrowserExtensions::uninstall();
        Util::setUIHooks({});
        platform::ui::Screen::main().selectDevice("phone");
        ViewerFixture::TearDown();
    }
    void useDevice(bool tablet) {
        useTablet(tablet);
        platform::ui::Screen::main().selectDevice(tablet ? "tablet" : "phone");
        window->setFrame(platform::ui::Screen::main().bounds());
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;
};

}  // namespace viewertest
