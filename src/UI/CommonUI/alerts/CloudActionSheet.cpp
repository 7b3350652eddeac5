/*
 * Offers a menu of choices in two ways and hands the chosen index to a block. The first overload
 * passes everything to the kit's sheet. The second shows a platform sheet whose delegate is a
 * CloudActionSheet, kept in a shared list until a button or a cancel is reported.
 */
#include "UI/CommonUI/alerts/CloudActionSheet.h"

#include <algorithm>

#include "kesto/KestoActionSheet.h"
#include "storage/Util.h"

namespace {
// Keeps each open platform sheet's delegate alive: the sheet holds it weakly.
std::unique_ptr<std::vector<std::shared_ptr<CloudActionSheet>>>& cloudActionSheetList() {
    // Allocated once and not destroyed at exit, so the list stays usable during shutdown.
    static auto* list = new std::unique_ptr<std::vector<std::shared_ptr<CloudActionSheet>>>();
    return *list;
}
}  // namespace

void CloudActionSheet::showActionSheetWithNoteTitle(const std::optional<std::string>& noteTitle,
                                                    const std::vector<std::string>& selectTitles,
                                                    const std::string& alertTitle, SelectedBlock clickAction) {
    auto sheet = KestoActionSheet::createActionSheetWithNoteTitle(
        noteTitle, selectTitles, {}, alertTitle, [clickAction = std::move(clickAction)](std::int64_t index) {
            if (clickAction) clickAction(index);
        });
    sheet->showWithSuperView(Util::mainWindow());
}

void CloudActionSheet::showActionSheetWithNoteTitle(const std::string& noteTitle,
                                                    const platform::Array& selectTitles,
                                                    const std::string& alertTitle, const platform::Rect& rect,
                                                    platform::ui::View& view, bool animated,
                                                    SelectedBlock clickAction) {
    auto delegate = std::make_shared<CloudActionSheet>();
    delegate->setSelectedBlock(std::move(clickAction));
    auto sheet = std::make_shared<platform::ui::ActionSheet>(noteTitle, delegate, "取消", alertTitle,
                                                             std::vector<std::string>{});
    // An entry that is not text is skipped and takes no index. With text at positions 0 and 2 of
    // three, the two buttons are neighbours, so the index can differ from the array position.
    for (const auto& entry : selectTitles)
        if (const auto title = entry.asText()) sheet->addButtonWithTitle(*title);
    sheet->showFromRect(rect, view, animated);
    auto& list = cloudActionSheetList();
    if (!list) list = std::make_unique<std::vector<std::shared_ptr<CloudActionSheet>>>();
    // Until this point the local pointer keeps the delegate alive; from here the list does.
    list->push_back(std::move(delegate));
}

void CloudActionSheet::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, std::int64_t index) {
    // Leaving the list may drop the last reference, so this one lasts until the method returns.
    const auto keep = shared_from_this();
    if (selectedBlock_) selectedBlock_(index);
    leaveLiveSheets();
}

void CloudActionSheet::actionSheetCancel(platform::ui::ActionSheet&) { leaveLiveSheets(); }

void CloudActionSheet::leaveLiveSheets() {
    auto& list = cloudActionSheetList();
    if (!list) return;
    std::erase_if(*list, [this](const auto& live) { return live.get() == this; });
    // An empty list is freed as well, which is what makes liveSheets return null. A pointer
    // obtained from it earlier must not be used after that.
    if (list->empty()) list.reset();
}

const std::vector<std::shared_ptr<CloudActionSheet>>* CloudActionSheet::liveSheets() {
    return cloudActionSheetList().get();
}
