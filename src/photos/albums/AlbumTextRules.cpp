/*
 * Checks and shortens the text of the album inputs and shows the matching tips. The two text
 * functions edit the caller's string in place and report whether they changed it, which tells the
 * caller to write it back to its field.
 */
#include "photos/albums/AlbumTextRules.h"

#include "platform/foundation/text.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/IconTitleTipViewController.h"
#include "storage/Util.h"

namespace AlbumTextRules {

const std::vector<std::string>& illegalChar() {
    static const std::vector<std::string> characters{"'"};
    return characters;
}

bool dropIllegalLastChar(std::string& text) {
    for (const auto& character : illegalChar()) {
        if (text.size() >= character.size() && text.ends_with(character)) {
            text.resize(text.size() - character.size());
            return true;
        }
    }
    return false;
}

void showIllegalTip() {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "含有敏感字符，请重新命名", 1.0, "center");
}

bool cutToLimit(std::string& text, std::size_t limit) {
    if (platform::text::utf16Length(text) <= limit) return false;
    // The limit counts UTF-16 units, not bytes, so size() would not do: "相册" is two units but six
    // bytes in UTF-8.
    text = platform::text::utf16Prefix(text, limit);
    return true;
}

void popSensitiveTip(std::shared_ptr<IconTitleTipViewController>& tip) {
    if (!tip) {
        tip = IconTitleTipViewController::initWithIconName("icon_warning", "输入敏感词啦，请更换");
        tip->setSureBtnTitle("知道了");
    }
    // Repeated refusals never stack two tips.
    if (tip->isViewLoaded() && tip->view()->superview()) return;
    tip->popFillInView(Util::mainWindow());
}

}  // namespace AlbumTextRules
