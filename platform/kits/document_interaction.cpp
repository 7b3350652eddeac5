/*
 * Keeps a process-wide registry of named apps and the file extensions they accept, offers the
 * matching ones in an action sheet, and records the user's choice as text. Presenting the menu
 * stores the offered names, and the later click is checked against them before the hand-over is
 * logged. One mutex guards the registry's apps and log.
 */
#include "platform/kits/document_interaction.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/text.h"
#include "platform/kits/document_viewer.h"
#include "platform/ui/view.h"

namespace platform::kits {

namespace {

struct OpenInAppEntry {
    std::string name;
    std::vector<std::string> extensions;
};

struct OpenInRegistry {
    std::mutex lock;
    std::vector<OpenInAppEntry> apps;
    std::vector<std::string> handed;
};

OpenInRegistry& openInRegistry() {
    // Never deleted, so it stays usable while other statics are destroyed.
    static auto* registry = new OpenInRegistry;
    return *registry;
}

std::string openInExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
    // "/x/Report.PDF" gives "pdf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return text::lowercase(path.substr(dot + 1));
}

}  // namespace

void OpenInApps::install(const std::string& name, std::vector<std::string> extensions) {
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    // Lowercased like the path's extension, so that matching ignores case.
    for (auto& extension : extensions) extension = text::lowercase(extension);
    for (auto& app : registry.apps)
        if (app.name == name) {
            // Installing a known name replaces its extensions but keeps its place in the menu
            // order.
            app.extensions = std::move(extensions);
            return;
        }
    registry.apps.push_back({name, std::move(extensions)});
}

void OpenInApps::remove(const std::string& name) {
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    std::erase_if(registry.apps, [&](const OpenInAppEntry& app) { return app.name == name; });
}

std::vector<std::string> OpenInApps::appsForPath(const std::string& path) {
    const std::string extension = openInExtension(path);
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    std::vector<std::string> names;
    for (const auto& app : registry.apps) {
        // An app installed without extensions takes every path, even one that has no extension
        // itself.
        const bool any = app.extensions.empty();
        if (any || (!extension.empty() && std::find(app.extensions.begin(), app.extensions.end(), extension) !=
                                              app.extensions.end()))
            names.push_back(app.name);
    }
    return names;
}

std::vector<std::string> OpenInApps::handedFiles() {
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    // Returns a copy made under the lock, so later hand-overs don't change it.
    return registry.handed;
}

void OpenInApps::reset() {
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    registry.apps.clear();
    registry.handed.clear();
}

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::string url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const Rect& rect, ui::View& view, bool animated) {
    const std::string path = pathOfFileURL(url_);
    apps_ = path.empty() ? std::vector<std::string>{} : OpenInApps::appsForPath(path);
    if (apps_.empty()) return false;
    dismissMenuAnimated(false);
    // shared_from_this() needs the controller to be owned by a shared_ptr, as
    // interactionControllerWithURL() makes it.
    sheet_ = std::make_shared<ui::ActionSheet>("", shared_from_this(), "取消", "", apps_);
    sheet_->showFromRect(rect, view, animated);
    return true;
}

void DocumentInteractionController::dismissMenuAnimated(bool animated) {
    // Closes through the cancel index, which the click handler ignores, so dismissing never
    // records a hand-over.
    if (sheet_ && sheet_->isVisible()) sheet_->dismissWithClickedButtonIndex(sheet_->cancelButtonIndex(), animated);
    sheet_.reset();
}

void DocumentInteractionController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    const std::string app = sheet.buttonTitleAtIndex(buttonIndex);
    // Accepts only a title that was offered for this file.
    if (std::find(apps_.begin(), apps_.end(), app) == apps_.end()) return;
    auto& registry = openInRegistry();
    const std::lock_guard guard(registry.lock);
    // Choosing "Reader" for /docs/a.pdf appends "Reader:/docs/a.pdf".
    registry.handed.push_back(app + ":" + pathOfFileURL(url_));
}

}  // namespace platform::kits
