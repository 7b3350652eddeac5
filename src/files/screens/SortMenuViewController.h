// The two sort choosers: the title type menu of the cloud-files tab, dropped from the top of the
// main window, and the settings page that chooses the global sort order of folder lists. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/view_controller.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

// Posted (no object, no user information) when the sort page stored a new order.
inline constexpr const char* kModifyOrderByChangedNofication = "modifyOrderByChangedNofication";

class SortMenuViewControllerDelegate {
public:
    virtual ~SortMenuViewControllerDelegate() = default;
    // The chosen content type (0 all, 9 recent uploads, 8 starred, 1 photos, 2 music, 3 videos,
    // 4 documents, 10 for an unknown button).
    virtual void sortSelType(std::int64_t type) = 0;
    virtual void sortselCancel() = 0;
};

// Interface description "SortMenuViewController": seven entry buttons tagged 0 to 6 in a panel,
// and a button over the mask area.
class SortMenuViewController : public MaskLayerInfoViewController {
public:
    SortMenuViewController();

    // The content type of an entry button's tag, and the tag highlighted for a content type.
    static std::int64_t mediaTypeForTag(std::int64_t tag);
    static std::int64_t tagForMediaType(std::int64_t type);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void btn_Click(platform::ui::Button& button);
    // Same as a tap on the mask.
    void maskBtnClick();
    // Dismisses with animation, then tells the delegate sortselCancel.
    void clickMask() override;
    // Highlights exactly the button of the type.
    void setBtnSelectStare(std::int64_t type);

    std::weak_ptr<SortMenuViewControllerDelegate> delegate;
    std::int64_t curSelMediaType = 0;
    std::shared_ptr<platform::ui::Button> allFileBtn;
    std::shared_ptr<platform::ui::Button> recentlyUpBtn;
    std::shared_ptr<platform::ui::Button> photoBtn;
    std::shared_ptr<platform::ui::Button> musicBtn;
    std::shared_ptr<platform::ui::Button> videoBtn;
    std::shared_ptr<platform::ui::Button> doucmentBtn;
    std::shared_ptr<platform::ui::Button> starBtn;
    std::shared_ptr<platform::ui::Button> maskBtn;
};

// The sort page (interface description "SettingSortViewController", 320 × 210): three choice
// buttons tagged 0 (size), 1 (name) and 2 (time), each with its check mark, and confirm / cancel.
class SettingSortViewController : public platform::ui::ViewController {
public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 210;

    SettingSortViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void typeBtn_Click(platform::ui::Button& button);
    // Stores orderBy as the global order and every folder's order, posts
    // "modifyOrderByChangedNofication" and closes the page.
    void Sure_BtnClick();
    // Only closes the page.
    void cancelBtn();
    platform::Size contentSizeForViewInPopover() const { return {kContentWidth, kContentHeight}; }

    std::int64_t orderBy = 0;
    std::shared_ptr<platform::ui::ImageView> checkFirst;
    std::shared_ptr<platform::ui::ImageView> checkSeconde;
    std::shared_ptr<platform::ui::ImageView> checkThird;

private:
    void closePage();
};
