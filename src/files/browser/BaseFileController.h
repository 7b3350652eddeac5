// The base of the table-based file screens. It owns no data: it gives its subclasses the bottom
// tool bar (normal items, edit-mode option items with a tablet style for more than four), the
// operation view shown while rows are selected and the shortening of the table around it, the
// action sheets of the base operations, factories of bar items that send every tap to one hook
// with the item's tag, the placement of the pull-to-refresh header and the load-more footer, the
// size text, the file, download and session observers (whose handlers are hooks) and the share
// promotion bubble of the option bar. Every hook does nothing (or answers none) here unless said
// otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "UI/CommonUI/controls/BubbleTipView.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/index_path.h"

class DefinePullRefreshHeaderView;
class FileManageToolView;
class PullRefreshFooterView;

namespace platform::ui {
class ActionSheet;
class ActionSheetDelegate;
class BarButtonItem;
class Button;
class Control;
class Event;
class ImageView;
class Label;
class PopoverController;
class ScrollView;
class SegmentedControl;
class TableView;
class Toolbar;
}  // namespace platform::ui

// One button of an action sheet built from a list: the screen's own number for the choice and the
// button's title. The sheet shows the titles in list order; the screen maps the pressed index back.
struct ActionSheetData {
    std::int32_t asTag = 0;
    std::string title;
};

class BaseFileController : public KvoBaseController, public BubbleTipViewDelegate, public ComponentViewCreater {
public:
    using Note = platform::Notification;
    using BarItemPtr = std::shared_ptr<platform::ui::BarButtonItem>;
    using BarItems = std::vector<BarItemPtr>;

    // Tags the base gives.
    static constexpr std::int64_t kLeftItemTag = 1010;
    static constexpr std::int64_t kRightItemTag = 1020;
    static constexpr std::int64_t kCenterItemTag = 1030;   // + i for the i-th centre item
    static constexpr std::int64_t kShareOptionTag = 13;
    static constexpr std::int64_t kUploadSheetTag = 3001;
    static constexpr std::int64_t kBaseOperationSheetTag = 3003;
    static constexpr std::int64_t kFilterSheetTag = 3004;
    // The animation of the operation view, reported to didStopAnimation.
    static constexpr const char* kToolViewAnimation = "FlipFromLift";
    static constexpr const char* kGrantCoinTip = "分享，送流量！";

    // The layout is `nibName`, or its "~ipad" variant on a tablet when one is registered.
    explicit BaseFileController(std::string nibName = "BaseFileController");
    ~BaseFileController() override;

    // --- Life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Notifications: the ten observers are registered and removed together.
    virtual void addDefaultCenter();
    virtual void removeDefaultCenter();
    bool isAddDefaultCenter() const { return isAddDefaultCenter_; }
    bool isObserving() const { return isAddDefaultCenter_; }
    // Counts the removals of the observers: work a report left for later is dropped when the screen
    // stopped observing before it runs.
    std::uint64_t observationRound() const { return observationRound_; }
    virtual void folderDidChangeNotification(const Note&) {}
    virtual void addFileNotification(const Note&) {}
    virtual void removeFileNotification(const Note&) {}
    virtual void renameFileNotification(const Note&) {}
    virtual void downloadProgressChangedNotification(const Note&) {}
    virtual void downloadStateChangedNotification(const Note&) {}
    virtual void downloadErrorNotification(const Note&) {}
    virtual void loginFinishedNotification(const Note&) {}
    virtual void cancelFileListNotification(const Note&) {}
    virtual void moveFileDidFinishNotification(const Note&) {}
    // For subclasses that register it themselves.
    virtual void shareFileDidFinishNotification(const Note&) {}
    // Passes the move result to moveFileDidFinishNotification on the main thread, without waiting.
    void moveFileFinishNotify(const Note& note);

    // --- Size text: "" for 0, bytes, KB, MB, GB; none for a negative count.
    static std::optional<std::string> formatFileSize(std::int64_t size);

    // --- Tool bar and edit mode.
    BarItems getToolbarItems();
    virtual BarItems toolbarNormalItems();
    virtual BarItems toolbarEditingItems();
    virtual BarItems optionToolbarItems() { return {}; }
    BarItems baseToolbarEditingItems(const BarItems& items);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // Called at the end of entering edit mode: the subclass picks the option items to show.
    virtual void setBarItemEnable() {}
    // Shows the items of the pool with these custom-view tags, in the order of the tags.
    void addOptionItems(const std::vector<std::int64_t>& tags);
    void enableOptionItems(const std::vector<std::int64_t>& tags, bool enabled);
    void toChangeToolViewBarItemInTag(std::int64_t oldTag, std::int64_t newTag);
    void toChangeToolViewBarItemNewItem(std::int64_t oldTag, const BarItemPtr& item);
    void setBarItemLocation();
    void changiPadToolBarStyle();
    virtual BarItemPtr getiPadMoreBarItemButtom() { return nullptr; }
    BarItemPtr getSafeItemFromOptionItems(std::int64_t index) const;
    // The horizontal span of the shown option items (x and width; y and height 0).
    platform::Rect showItemsInRightLocation();
    void showFunctionItemsBackground();
    // The custom-view tag of an item; none without a custom view.
    static std::optional<std::int64_t> customViewTag(const platform::ui::BarButtonItem& item);

    // --- Operation view.
    void showTView();
    void showToolView(bool show);
    virtual void setRectExchange(const platform::Rect& rect, bool toolBarShow);
    virtual double getViewRectHeight();
    platform::Rect getToolViewRect();
    void setToolViewHidden(bool hidden);
    // The end of the operation view's animation: the share promotion.
    void didStopAnimation(const std::string& animationID, bool finished);

    // --- Action sheets (the delegate handles the buttons); each returns the sheet shown.
    using SheetDelegatePtr = std::shared_ptr<platform::ui::ActionSheetDelegate>;
    std::shared_ptr<platform::ui::ActionSheet> uploadActionWithDelegate(const SheetDelegatePtr& delegate,
                                                                        const std::shared_ptr<platform::ui::View>& view);
    std::shared_ptr<platform::ui::ActionSheet> bseOptionActionWithDelegate(const SheetDelegatePtr& delegate,
                                                                           const std::shared_ptr<platform::ui::View>& view);
    std::shared_ptr<platform::ui::ActionSheet> optionActionWithDelegate(const SheetDelegatePtr& delegate,
                                                                        const std::shared_ptr<platform::ui::View>& view,
                                                                        const std::vector<ActionSheetData>& buttonTitles);
    std::shared_ptr<platform::ui::ActionSheet> screenActionWithDelegate(const SheetDelegatePtr& delegate,
                                                                        const std::shared_ptr<platform::ui::View>& view,
                                                                        const std::vector<std::string>& buttonTitles,
                                                                        const BarItemPtr& fromBarButtonItem);

    // --- Item factories: taps go to toolItemsAction unless an action is given.
    BarItemPtr barButtonItemWithName(const std::string& title, std::int64_t tag);
    BarItemPtr barButtonItemWithTitleName(const std::string& title, std::int64_t tag);
    BarItemPtr barButtonItemWithImg(const platform::Image& image, std::int64_t tag);
    BarItemPtr barButtonItemWithImgName(const std::string& imageName, std::int64_t tag);
    BarItemPtr barButtonItemWithImgWithHighImg(const platform::Image& image, const platform::Image& highImage,
                                               std::int64_t tag);
    BarItemPtr barButtonItemWithImgNameWithHighImg(const std::string& imageName, const std::string& highImageName,
                                                   std::int64_t tag);
    BarItemPtr barButtonItemWithImgNameAction(const std::string& imageName, std::int64_t tag,
                                              std::function<void(BaseFileController&)> action);
    BarItemPtr optionItemWithImageName(const std::optional<std::string>& imageName,
                                       const std::optional<std::string>& title, std::int64_t tag);
    BarItems toolbarItemsWithLeftImgNameCenterTitles(const std::optional<std::string>& left,
                                                     const std::vector<std::string>& centerTitles,
                                                     const std::optional<std::string>& right);
    BarItems toolbarItemsWithLeftImgNameCenterImgName(const std::optional<std::string>& left,
                                                      const std::optional<std::string>& center,
                                                      const std::optional<std::string>& right);
    BarItems toolbarItemsWithLeftTitle(const std::optional<std::string>& left, const std::vector<std::string>& centerTitles,
                                       const std::optional<std::string>& right);
    BarItemPtr createSelectAllItem();
    BarItemPtr createSearchItem();
    virtual BarItemPtr createDoubleRightItem();
    // The screen's edit button: toggles edit mode.
    BarItemPtr editButtonItem();

    // --- Tap dispatch.
    void toolItemsAction(platform::ui::Control& sender, const platform::ui::Event* event);
    virtual void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {}
    void segmentAction(platform::ui::SegmentedControl& control);
    virtual void segmentItemSelected(std::int64_t index) {}

    // --- Refresh header and footer.
    virtual std::shared_ptr<platform::ui::ScrollView> refreshableScrollView();
    virtual double getFirstCellHeight() { return 0; }
    virtual void createRefreshView();
    void setFooterVisible(bool visible);

    // --- Other hooks.
    virtual std::shared_ptr<platform::ui::View> createSubView() { return nullptr; }
    virtual std::optional<std::string> rootViewControllerTitle() { return std::nullopt; }
    virtual void clickSelectAll() {}
    virtual void clickSearch() {}
    virtual void uploadFileAction() {}
    virtual void sortFileAction() {}
    // The filter button: shows the filter mask; subclasses arrange its buttons after the base.
    virtual void filterFileAction();
    // A button of the filter mask, named by the sender's tag.
    virtual void filterTotalAction(platform::ui::Control& sender) {}
    virtual void imageUploadAction() {}
    virtual void cameraUploadAction() {}
    virtual void createUploadAction() {}
    virtual void sortingAction() {}
    virtual void selectSumBtnClick() {}
    virtual void selectBtnAction() {}
    virtual void cancelBtn_MoveFile() {}
    virtual void moveToHereBtn_MoveFile() {}
    virtual platform::ui::IndexPath tableViewWillSelectRowAtIndexPath(const platform::ui::IndexPath& indexPath) {
        return indexPath;
    }

    // --- Share promotion bubble.
    void setGrantCoinTipForBarItems(const BarItems& items);
    void popTipViewWasDismissedByUser(BubbleTipView& tip) override;
    void onClickView(BubbleTipView& tip) override;

    // --- State.
    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    std::int64_t reqPageNum = 0;
    std::int64_t currentPageNum = 0;
    virtual std::int64_t reqPageSize() { return 30; }
    bool reloading = false;
    // The rows selected in edit mode, kept by the subclass.
    std::vector<platform::ui::IndexPath> selectedIndexPaths;
    bool bShouldShowpopTipView = true;
    BarItems optionItems;
    BarItems backup_optionItems;
    BarItems prefix_OptItems;
    BarItems suffix_OptItems;

    // --- Views (the layout's or the subclass's).
    std::shared_ptr<platform::ui::TableView> myTableView;
    std::shared_ptr<platform::ui::Toolbar> myToolbar;
    std::shared_ptr<FileManageToolView> toolView;
    std::shared_ptr<platform::ui::Toolbar> transparentToolbar;
    std::shared_ptr<platform::ui::View> funcBgView;
    std::shared_ptr<platform::ui::ImageView> bgImageView;
    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView;
    std::shared_ptr<PullRefreshFooterView> refreshFooterView;
    std::shared_ptr<platform::ui::View> fileOperMaskView;
    // The file-type filter mask: the starred-files (tag 1), all-files (tag 0) and images (tag 2)
    // buttons, each sending filterTotalAction. The filter panel's view is the mask.
    std::shared_ptr<platform::ui::View> fileFilterMaskView;
    std::shared_ptr<platform::ui::Button> filter_StarBtn;
    std::shared_ptr<platform::ui::Button> filter_AllBtn;
    std::shared_ptr<platform::ui::Button> filter_ImgBtn;
    std::shared_ptr<platform::ui::ViewController> fileFilterViewController;
    std::shared_ptr<platform::ui::View> fileSortMaskView;
    std::shared_ptr<platform::ui::View> fileUploadMaskView;
    std::shared_ptr<platform::ui::PopoverController> popController;
    std::shared_ptr<BubbleTipView> popTipView;
    std::shared_ptr<platform::ui::View> topBarView;
    std::shared_ptr<platform::ui::View> normalOpView;
    std::shared_ptr<platform::ui::View> smallOpView;
    std::shared_ptr<platform::ui::View> bgHeaderView;
    std::shared_ptr<platform::ui::View> bgHeaderContentView;
    std::shared_ptr<platform::ui::ImageView> filterResultImg;
    std::shared_ptr<platform::ui::Label> selectSumTxt;
    std::shared_ptr<platform::ui::Button> selectSumBtn;
    std::shared_ptr<platform::ui::Button> selectBtn;
    std::shared_ptr<platform::ui::Button> uploadBtn;
    std::shared_ptr<platform::ui::Button> moveBtn;

protected:
    // Observes `name` for the screen (held weakly) while it is on screen.
    void observe(const char* name, void (BaseFileController::*handler)(const Note&));
    template <class Screen>
    void observeAs(const char* name, void (Screen::*handler)(const Note&)) {
        const std::weak_ptr<BaseFileController> weak =
            std::static_pointer_cast<BaseFileController>(shared_from_this());
        observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [weak, handler](const Note& note) {
                if (const auto self = std::static_pointer_cast<Screen>(weak.lock())) ((*self).*handler)(note);
            }));
    }
    std::shared_ptr<BaseFileController> baseSelf() {
        return std::static_pointer_cast<BaseFileController>(shared_from_this());
    }

private:
    BarItemPtr wrapButton(const std::shared_ptr<platform::ui::Button>& button, std::int64_t tag);
    void dismissPopTip(bool animated);
    // The tool bar at x 0, as wide as the view, or wider when its items need more.
    void fitToolbarToItems();

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    bool isAddDefaultCenter_ = false;
    std::uint64_t observationRound_ = 0;
    bool editing_ = false;
    BarItemPtr editButtonItem_;
};
