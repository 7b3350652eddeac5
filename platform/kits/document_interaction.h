// The open-in menu of other apps on the device: a registry of the apps that open files (by
// extension; none listed: any file), which tests and the host fill, and a controller that shows
// the apps able to open a file as an action sheet and hands the chosen app the file. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/action_sheet.h"

namespace platform::ui {
class View;
}

namespace platform::kits {

class OpenInApps {
public:
    // Installs (or replaces) an app opening files of the extensions (lower case, without dot).
    static void install(const std::string& name, std::vector<std::string> extensions);
    static void remove(const std::string& name);
    // The apps able to open the file, in the order installed.
    static std::vector<std::string> appsForPath(const std::string& path);
    // The files handed over, as "app:path", in order.
    static std::vector<std::string> handedFiles();
    static void reset();
};

class DocumentInteractionController : public ui::ActionSheetDelegate,
                                      public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string url);
    explicit DocumentInteractionController(std::string url) : url_(std::move(url)) {}

    const std::string& URL() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    // Shows the apps able to open the file beside `rect` in `view`; false (nothing shown) when none can.
    bool presentOpenInMenuFromRect(const Rect& rect, ui::View& view, bool animated);
    bool isMenuVisible() const { return sheet_ && sheet_->isVisible(); }
    // The apps of the menu shown, in order (index 0 is the first app).
    const std::vector<std::string>& menuApps() const { return apps_; }
    void dismissMenuAnimated(bool animated);

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t buttonIndex) override;

private:
    std::string url_;
    std::vector<std::string> apps_;
    std::shared_ptr<ui::ActionSheet> sheet_;
};

}  // namespace platform::kits
