// The menu of choices from the bottom of the screen that screens use: the kit's action sheet over
// the main window, or on tablets the platform sheet shown from a rectangle. The chosen entry comes
// back in a block. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/action_sheet.h"

class CloudActionSheet : public platform::ui::ActionSheetDelegate,
                         public std::enable_shared_from_this<CloudActionSheet> {
public:
    using SelectedBlock = std::function<void(std::int64_t index)>;

    // The option titles are rows 0 … n - 1 and a non-empty alert title row n; the kit's own "取消"
    // closes without calling the block. Returns at once.
    static void showActionSheetWithNoteTitle(const std::optional<std::string>& noteTitle,
                                             const std::vector<std::string>& selectTitles,
                                             const std::string& alertTitle, SelectedBlock clickAction);
    // The platform sheet from the rectangle in the view; entries of the titles that are not text
    // make no button. The block gets the sheet's index of the tapped button. Returns at once.
    static void showActionSheetWithNoteTitle(const std::string& noteTitle, const platform::Array& selectTitles,
                                             const std::string& alertTitle, const platform::Rect& rect,
                                             platform::ui::View& view, bool animated, SelectedBlock clickAction);

    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) override;
    void actionSheetCancel(platform::ui::ActionSheet& sheet);

    const SelectedBlock& selectedBlock() const { return selectedBlock_; }
    void setSelectedBlock(SelectedBlock block) { selectedBlock_ = std::move(block); }

    // The delegates of open platform sheets; null when there are none.
    static const std::vector<std::shared_ptr<CloudActionSheet>>* liveSheets();

private:
    void leaveLiveSheets();
    SelectedBlock selectedBlock_;
};
