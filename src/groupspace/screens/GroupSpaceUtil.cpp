/*
 * Stateless helpers for the group screens. Most turn a code or a path into a text and answer an
 * unknown value with a default instead of an error; groupSpaceFrozen alone acts on the interface,
 * leaving the group container and telling the user why.
 */
#include "groupspace/screens/GroupSpaceUtil.h"

#include <mutex>

#include "groupspace/GroupSpaceUIHooks.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/IconTitleTipViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

std::string GroupSpaceUtil::getOpationTypes(std::int32_t type) {
    switch (type) {
    case 2: return "更新";
    case 3: return "改名";
    case 4: return "复制";
    case 5: return "移动";
    case 6: return "共享";
    case 7: return "删除";
    // Code 1 and every code without a case above read as an upload.
    default: return "上传";
    }
}

std::string GroupSpaceUtil::getFileTypes(std::int32_t type) { return type == 1 ? "图片" : "文件"; }

std::string GroupSpaceUtil::getRights(std::int64_t rights) {
    switch (rights) {
    case 0: return "read";
    case 1: return "write";
    case 2: return "upload";
    default: return {};
    }
}

// Keep the cases in step with getRights: both read the same codes, and both give an empty text for
// others.
std::string GroupSpaceUtil::getRightsChinese(std::int64_t rights) {
    switch (rights) {
    case 0: return "只读";
    case 1: return "编辑";
    case 2: return "只上传";
    default: return {};
    }
}

std::int64_t GroupSpaceUtil::getCapacity(std::int64_t capacity) {
    // Only exact matches pass, so 2048 gives 0 and is not rounded to a neighbour.
    return capacity == 10240 || capacity == 5120 || capacity == 1024 ? capacity : 0;
}

// A name of just "/" is empty once stripped, so the path decides: "/Album/Trip" splits into "",
// "Album" and "Trip" and gives "Album". Without the leading "/", "Album/Trip" gives "Trip".
std::string GroupSpaceUtil::getBtnTitleWithItem(const std::string& folderName, const std::string& folderPath) {
    std::string title;
    for (char c : folderName)
        if (c != '/') title += c;
    if (!title.empty()) return title;
    // The components of the path split at "/" (a leading "/" gives an empty first one).
    std::vector<std::string> parts{""};
    for (char c : folderPath) {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts.size() >= 2 ? parts[1] : std::string();
}

std::string GroupSpaceUtil::RemoveStrSuffix(const std::string& text) {
    const platform::Value config = platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution");
    const auto domain = config["MailDomain"].asText();
    // With an empty domain the search text would be a bare "@", and every "@" would be cut from
    // the text.
    if (!domain || domain->empty()) return text;
    return platform::text::replaceAll(text, "@" + *domain, "");
}

void GroupSpaceUtil::groupSpaceFrozen(const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (!screen) return;
    const auto parent = screen->parentViewController();
    // Only a direct child of the container qualifies; elsewhere there is neither a pop nor a
    // toast.
    if (!parent || !parent->isKindOf("GroupSpaceFileManageController")) return;
    if (const auto navigation = parent->navigationController()) navigation->popViewController(true);
    if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, "因本群被举报，已被冻结");
}
