#include "files/browser/BaseFileController.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "UI/CommonUI/BaseListController/CloudListParts.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "account/UserManagerNotifications.h"
#include "discovery/FlowMarketingManager.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"

CV_REGISTER_CLASS(BaseFileController, "BaseFileController", "KvoBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::BarButtonItem;
using platform::ui::Button;

namespace {

constexpr double kBaseFileHeaderHeight = 64;
constexpr double kBaseFileToolViewHeight = 44;
constexpr double kBaseFileSideSpace = 64;

bool baseFileIsSpace(const BarButtonItem& item) { return item.isFlexibleSpace() || item.isFixedSpace(); }

// The filter mask: three buttons of a picture over a title, evenly spaced in one row across its
// middle. Half its height is the height of the tablet's overflow tool bar.
constexpr platform::Size kFilterMaskSize{270, 180};
constexpr double kFilterButtonWidth = 60;
constexpr double kFilterButtonHeight = 80;
constexpr double kFilterTitleHeight = 20;

std::shared_ptr<Button> baseFileFilterButton(const std::weak_ptr<BaseFileController>& owner, std::int64_t tag,
                                             const char* title, const char* image, double x) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                           Rect(x, (kFilterMaskSize.height - kFilterButtonHeight) / 2,
                                                kFilterButtonWidth, kFilterButtonHeight));
    button->setTag(tag);
    button->setImage(platform::Image::named(image));
    button->setImageEdgeInsets({0, 0, kFilterTitleHeight + 4, 0});
    button->setAccessibilityLabel(title);
    auto text = std::make_shared<platform::ui::Label>(
        Rect(0, kFilterButtonHeight - kFilterTitleHeight - 4, kFilterButtonWidth, kFilterTitleHeight));
    text->setText(title);
    text->setFont(platform::Font::system(13));
    text->setTextColor(Color::white(0.3));
    text->setTextAlignment(platform::TextAlignment::Center);
    text->setUserInteractionEnabled(false);
    button->addSubview(text);
    button->addAction("filterTotalAction:", platform::ui::ControlEvents::TouchUpInside,
                      [owner](platform::ui::Control& sender, const platform::ui::Event*) {
                          if (const auto screen = owner.lock()) screen->filterTotalAction(sender);
                      });
    return button;
}

// The mask with the starred-files, all-files and images buttons, and the filter panel showing it.
void baseFileBuildFilterMask(const std::shared_ptr<BaseFileController>& screenPtr) {
    BaseFileController& screen = *screenPtr;
    const std::weak_ptr<BaseFileController> owner = screenPtr;
    auto mask = std::make_shared<platform::ui::View>(Rect(0, 0, kFilterMaskSize.width, kFilterMaskSize.height));
    mask->setBackgroundColor(Color::rgb(244, 245, 247));
    const double gap = (kFilterMaskSize.width - 3 * kFilterButtonWidth) / 4;
    screen.filter_StarBtn = baseFileFilterButton(owner, 1, "心标", "fileFilter_star", gap);
    screen.filter_AllBtn = baseFileFilterButton(owner, 0, "全部", "fileFilter_all", 2 * gap + kFilterButtonWidth);
    screen.filter_ImgBtn = baseFileFilterButton(owner, 2, "图片", "fileFilter_image", 3 * gap + 2 * kFilterButtonWidth);
    mask->addSubview(screen.filter_StarBtn);
    mask->addSubview(screen.filter_AllBtn);
    mask->addSubview(screen.filter_ImgBtn);
    auto panel = std::make_shared<platform::ui::ViewController>();
    panel->setView(mask);
    panel->setPreferredContentSize(kFilterMaskSize);
    screen.fileFilterMaskView = mask;
    screen.fileFilterViewController = panel;
}

// Phones: the selection header's row under the status bar: select all on the left, the count in
// the middle, cancel on the right, white on the header's blue. The buttons report their tags (8
// select all, 9 leave the selection) like the bar items.
constexpr double kSelectRowTop = 20;
constexpr double kSelectRowHeight = 44;
constexpr double kSelectButtonWidth = 70;

void baseFileBuildSelectHeader(const std::shared_ptr<BaseFileController>& screen, platform::ui::View& content) {
    const double width = content.bounds().width();
    const std::weak_ptr<BaseFileController> owner = screen;
    const auto button = [&](const char* title, std::int64_t tag, double x, unsigned margin) {
        auto made = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                             Rect(x, kSelectRowTop, kSelectButtonWidth, kSelectRowHeight));
        made->setTitle(title);
        made->setTitleColor(Color::white());
        made->titleLabel()->setFont(platform::Font::system(16));
        made->setTag(tag);
        made->setAutoresizingMask(margin);
        made->addAction("toolItemsAction", platform::ui::ControlEvents::TouchUpInside,
                        [owner](platform::ui::Control& sender, const platform::ui::Event* event) {
                            if (const auto self = owner.lock()) self->toolItemsAction(sender, event);
                        });
        content.addSubview(made);
    };
    button("全选", 8, 0, platform::ui::View::FlexibleRightMargin);
    button("取消", 9, width - kSelectButtonWidth, platform::ui::View::FlexibleLeftMargin);
    auto count = std::make_shared<platform::ui::Label>(
        Rect(kSelectButtonWidth, kSelectRowTop, width - 2 * kSelectButtonWidth, kSelectRowHeight));
    count->setTextAlignment(platform::TextAlignment::Center);
    count->setFont(platform::Font::boldSystem(17));
    count->setTextColor(Color::white());
    count->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    content.addSubview(count);
    screen->selectSumTxt = count;
}

}  // namespace

// The table filling the screen with the pull-to-refresh header above its content, the header
// views over its top, the filter result image and the operation view below the screen (hidden);
// beside it the filter panel with its mask.
CV_REGISTER_NIB("BaseFileController", [](const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, bounds.size.width, bounds.size.height));
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(table);
    auto header = std::make_shared<DefinePullRefreshHeaderView>(
        Rect(0, -bounds.size.height, bounds.size.width, bounds.size.height));
    table->addSubview(header);
    auto bg = std::make_shared<platform::ui::View>(Rect(0, 0, bounds.size.width, kBaseFileHeaderHeight));
    bg->setBackgroundColor(Color::clear());
    bg->setUserInteractionEnabled(false);
    bg->setAutoresizingMask(platform::ui::View::FlexibleWidth);   // as wide as the screen's view
    auto bgContent = std::make_shared<platform::ui::View>(bg->bounds());
    bgContent->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    bg->addSubview(bgContent);
    // What an empty filtered list shows: the empty-list picture over a line saying that the filter
    // left nothing, both centred in whatever width the screen's view takes.
    auto filter = std::make_shared<platform::ui::ImageView>();
    filter->setFrame({0, 160, bounds.size.width, 125});
    filter->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    filter->setContentMode(platform::ui::ContentMode::Top);
    filter->setImage(platform::Image::named("KestoEmptyState.bundle/KestoListNoData.png"));
    auto filterText = std::make_shared<platform::ui::Label>(Rect(0, 103, bounds.size.width, 20));
    filterText->setText("没有符合筛选条件的文件");
    filterText->setTextColor(Color::rgb(128, 128, 128));
    filterText->setFont(platform::Font::system(14));
    filterText->setTextAlignment(platform::TextAlignment::Center);
    filterText->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    filter->addSubview(filterText);
    filter->setHidden(true);
    root->addSubview(filter);
    auto tool = FileManageToolView::initWithCoder(
        Rect(0, bounds.size.height, bounds.size.width, kBaseFileToolViewHeight));
    tool->setBackgroundColor(Color::rgb(250, 250, 250));
    tool->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    tool->setHidden(true);
    root->addSubview(tool);
    if (const auto screen = std::dynamic_pointer_cast<BaseFileController>(owner)) {
        screen->myTableView = table;
        screen->refreshHeaderView = header;
        screen->bgHeaderView = bg;
        screen->bgHeaderContentView = bgContent;
        if (!platform::Device::isTablet()) {
            // Shown only while selecting; its buttons then take taps.
            bg->setHidden(true);
            bg->setUserInteractionEnabled(true);
            baseFileBuildSelectHeader(screen, *bgContent);
        }
        screen->filterResultImg = filter;
        screen->toolView = tool;
        baseFileBuildFilterMask(screen);
        platform::ui::Nib::Objects objects{root};
        objects.push_back(screen->fileFilterViewController);
        return objects;
    }
    return platform::ui::Nib::Objects{root};
});

BaseFileController::BaseFileController(std::string nibName) : KvoBaseController(std::move(nibName)) {}

BaseFileController::~BaseFileController() {
    if (myTableView) {
        myTableView->setDelegate(nullptr);
        myTableView->setDataSource(nullptr);
    }
    if (popTipView) popTipView->delegate.reset();
}

// --- Life cycle

void BaseFileController::loadView() {
    KvoBaseController::loadView();
    const auto sub = createSubView();
    if (!sub) return;
    if (myTableView) {
        myTableView->removeFromSuperview();
        myTableView.reset();
    }
    if (funcBgView && funcBgView->superview().get() == view().get())
        view()->insertSubviewBelowSubview(sub, funcBgView.get());
    else
        view()->addSubview(sub);
}

void BaseFileController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    bShouldShowpopTipView = true;
    currentPageNum = 0;
    reqPageNum = 0;
    if (!isAddDefaultCenter_) addDefaultCenter();
    if (!myToolbar) {
        auto toolbar = std::make_shared<TransparentToolbar>(Rect(0, 0, view()->bounds().size.width, 44));
        toolbar->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        myToolbar = toolbar;
    }
    myToolbar->setItems(getToolbarItems(), false);
    createRefreshView();
    if (platform::Device::isTablet() && refreshHeaderView) refreshHeaderView->setBackgroundColor(Color::clear());
    selectedIndexPaths.clear();
    if (funcBgView) funcBgView->layer()->setCornerRadius(5);
}

void BaseFileController::viewWillAppear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillAppear", [&](bool a) { KvoBaseController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(baseSelf(), true, platform::Image(),
                                                                   Util::defaultNavigationBarImage());
    if (toolView && toolView->superview()) toolView->superview()->bringSubviewToFront(toolView.get());
    if (!isAddDefaultCenter_) addDefaultCenter();
}

void BaseFileController::filterFileAction() {
    if (fileFilterMaskView) fileFilterMaskView->setHidden(false);
}

void BaseFileController::viewWillDisappear(bool animated) {
    dismissPopTip(false);
    callSuper(typeid(KvoBaseController), "viewWillDisappear", [&](bool a) { KvoBaseController::viewWillDisappear(a); }, animated);
    if (isAddDefaultCenter_) removeDefaultCenter();
}

// --- Notifications

void BaseFileController::observe(const char* name, void (BaseFileController::*handler)(const Note&)) {
    observeAs<BaseFileController>(name, handler);
}

void BaseFileController::addDefaultCenter() {
    if (isAddDefaultCenter_) return;
    isAddDefaultCenter_ = true;
    observe(FSMFolderDidChangeNotification, &BaseFileController::folderDidChangeNotification);
    observe(FSMAddFileNotification, &BaseFileController::addFileNotification);
    observe(FSMRemoveFileNotification, &BaseFileController::removeFileNotification);
    observe(FSMRenameFileNotification, &BaseFileController::renameFileNotification);
    observe(DMDownloadProgressChangedNotification, &BaseFileController::downloadProgressChangedNotification);
    observe(DMDownloadStateChangedNotification, &BaseFileController::downloadStateChangedNotification);
    observe(DMDownloadErrorNotification, &BaseFileController::downloadErrorNotification);
    observe(FSMMoveFileDidFinishedNotification, &BaseFileController::moveFileFinishNotify);
    observe(UMUserLoginDidFinishedNotification, &BaseFileController::loginFinishedNotification);
    observe(FSMCancelFileListNotification, &BaseFileController::cancelFileListNotification);
}

void BaseFileController::removeDefaultCenter() {
    observers_.clear();
    isAddDefaultCenter_ = false;
    ++observationRound_;
}

void BaseFileController::moveFileFinishNotify(const Note& note) {
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    platform::RunLoop::main().post([weak, note] {
        if (const auto self = weak.lock()) self->moveFileDidFinishNotification(note);
    });
}

// --- Size text

std::optional<std::string> BaseFileController::formatFileSize(std::int64_t size) {
    if (size < 0) return std::nullopt;
    if (size == 0) return std::string();
    char text[64];
    if (size < 1024) {
        std::snprintf(text, sizeof text, "%" PRIu64 " bytes", static_cast<std::uint64_t>(size));
    } else if (size < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(size) / 1024.0);
    } else if (size < 1024LL * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(size) / (1024.0 * 1024.0));
    } else {
        std::snprintf(text, sizeof text, "%.3f GB", static_cast<double>(size) / (1024.0 * 1024.0 * 1024.0));
    }
    return std::string(text);
}

// --- Tool bar and edit mode

BaseFileController::BarItems BaseFileController::getToolbarItems() {
    return editing_ ? baseToolbarEditingItems(optionToolbarItems()) : toolbarNormalItems();
}

BaseFileController::BarItems BaseFileController::toolbarNormalItems() {
    return toolbarItemsWithLeftImgNameCenterTitles("toolbar_upload.png", {"种类", "大小", "日期"}, std::nullopt);
}

BaseFileController::BarItems BaseFileController::toolbarEditingItems() {
    return toolbarItemsWithLeftImgNameCenterImgName("toolbar_baseoperation.png", std::nullopt, std::nullopt);
}

BaseFileController::BarItems BaseFileController::baseToolbarEditingItems(const BarItems& items) {
    optionItems = items;
    backup_optionItems = items;
    prefix_OptItems.clear();
    suffix_OptItems.clear();
    return items;
}

void BaseFileController::setEditing(bool editing, bool) {
    editing_ = editing;
    if (editButtonItem_) editButtonItem_->setTitle(editing ? "完成" : "编辑");
    if (myTableView) myTableView->setEditing(editing, true);
    if (editing) {
        if (myToolbar) myToolbar->setItems(baseToolbarEditingItems(optionToolbarItems()), true);
    } else {
        bShouldShowpopTipView = true;
    }
    if (myToolbar) myToolbar->setHidden(false);
    if (!platform::Device::isTablet() || !selectedIndexPaths.empty()) showToolView(editing_);
    if (editing) setBarItemEnable();
}

std::optional<std::int64_t> BaseFileController::customViewTag(const BarButtonItem& item) {
    if (!item.customView()) return std::nullopt;
    return item.customView()->tag();
}

void BaseFileController::addOptionItems(const std::vector<std::int64_t>& tags) {
    optionItems.clear();
    for (const std::int64_t tag : tags)
        for (const auto& item : backup_optionItems)
            if (item && customViewTag(*item) == tag) optionItems.push_back(item);
    if (platform::Device::isTablet() && optionItems.size() > 4) {
        changiPadToolBarStyle();
        return;
    }
    if (optionItems.size() <= 6) setBarItemLocation();
    if (myToolbar) myToolbar->setItems(optionItems, false);
    // The operation view on show holds the bar: its strip takes the bar's new width.
    if (toolView && !toolView->isHidden() && myToolbar && myToolbar->superview() &&
        myToolbar->isDescendantOfView(toolView.get())) {
        fitToolbarToItems();
        toolView->setToolViewButtonItems(myToolbar);
    }
}

void BaseFileController::enableOptionItems(const std::vector<std::int64_t>& tags, bool enabled) {
    for (const auto& item : optionItems) {
        const auto tag = item ? customViewTag(*item) : std::nullopt;
        if (tag && std::find(tags.begin(), tags.end(), *tag) != tags.end()) {
            item->setEnabled(enabled);
            if (const auto control = std::dynamic_pointer_cast<platform::ui::Control>(item->customView()))
                control->setEnabled(enabled);
        }
    }
}

void BaseFileController::toChangeToolViewBarItemInTag(std::int64_t oldTag, std::int64_t newTag) {
    for (const auto& item : backup_optionItems) {
        if (item && customViewTag(*item) == newTag) {
            toChangeToolViewBarItemNewItem(oldTag, item);
            return;
        }
    }
}

void BaseFileController::toChangeToolViewBarItemNewItem(std::int64_t oldTag, const BarItemPtr& item) {
    for (auto& shown : optionItems) {
        if (shown && customViewTag(*shown) == oldTag) {
            shown = item;
            if (myToolbar) myToolbar->setItems(optionItems, false);
            return;
        }
    }
}

void BaseFileController::setBarItemLocation() {
    if (optionItems.size() > 6) return;
    const auto space = BarButtonItem::flexibleSpace();
    BarItems spread{space};
    for (const auto& item : optionItems) {
        spread.push_back(item);
        spread.push_back(space);
    }
    optionItems = std::move(spread);
}

void BaseFileController::changiPadToolBarStyle() {
    prefix_OptItems.assign(optionItems.begin(), optionItems.begin() + std::min<std::size_t>(3, optionItems.size()));
    if (const auto more = getiPadMoreBarItemButtom()) prefix_OptItems.push_back(more);
    suffix_OptItems.assign(optionItems.begin() + std::min<std::size_t>(3, optionItems.size()), optionItems.end());
    optionItems = prefix_OptItems;
    setBarItemLocation();
    if (myToolbar) myToolbar->setItems(optionItems, false);
}

BaseFileController::BarItemPtr BaseFileController::getSafeItemFromOptionItems(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(optionItems.size())) return nullptr;
    return optionItems[static_cast<std::size_t>(index)];
}

Rect BaseFileController::showItemsInRightLocation() {
    if (!myToolbar) return {};
    myToolbar->layoutIfNeeded();
    std::shared_ptr<platform::ui::View> first, last;
    double leading = 0, trailing = 0;
    for (std::size_t i = 0; i < optionItems.size(); ++i) {
        const auto& item = optionItems[i];
        if (!item || baseFileIsSpace(*item) || !item->customView()) continue;
        if (!first) {
            first = item->customView();
            leading = i > 0 && baseFileIsSpace(*optionItems[i - 1]) ? optionItems[i - 1]->width() : 0;
        }
        last = item->customView();
        trailing = i + 1 < optionItems.size() && baseFileIsSpace(*optionItems[i + 1]) ? optionItems[i + 1]->width() : 0;
    }
    if (!first) return {};
    const auto* target = view().get();
    const Rect a = first->convertRectToView(first->bounds(), target);
    const Rect b = last->convertRectToView(last->bounds(), target);
    const double left = a.x() - leading;
    const double right = b.x() + b.width() + trailing;
    return {left, 0, right - left, 0};
}

void BaseFileController::showFunctionItemsBackground() {
    if (!funcBgView) return;
    if (!editing_) {
        funcBgView->setHidden(true);
        return;
    }
    const Rect span = showItemsInRightLocation();
    Rect frame = funcBgView->frame();
    frame.origin.x = span.x() - 5;
    frame.size.width = span.width() + 10;
    funcBgView->setFrame(frame);
    funcBgView->setHidden(false);
}

// --- Operation view

void BaseFileController::showTView() { showToolView(!selectedIndexPaths.empty()); }

void BaseFileController::showToolView(bool show) {
    if (!toolView) return;
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    platform::ui::View::beginAnimations(kToolViewAnimation);
    platform::ui::View::setAnimationDidStop([weak](const std::string& animationID, bool finished) {
        if (const auto self = weak.lock()) self->didStopAnimation(animationID, finished);
    });
    const Rect tool = toolView->frame();
    const double height = getViewRectHeight();
    if (show) {
        fitToolbarToItems();
        toolView->setHidden(false);
        toolView->setToolViewButtonItems(myToolbar);
        setRectExchange({tool.x(), height - tool.height(), tool.width(), tool.height()}, true);
    } else {
        setRectExchange({tool.x(), height, tool.width(), tool.height()}, false);
        toolView->setHidden(true);
    }
    platform::ui::View::commitAnimations();
}

void BaseFileController::fitToolbarToItems() {
    if (!myToolbar) return;
    Rect frame = myToolbar->frame();
    frame.origin.x = 0;
    frame.size.width = view()->bounds().size.width;
    myToolbar->setFrame(frame);
    // Items that do not fit (six 60-point items on a phone) widen the bar past the view, so that
    // the strip scrolls to the last of them instead of cutting it at the screen's edge.
    myToolbar->layoutIfNeeded();
    double left = frame.size.width, right = 0;
    for (const auto& item : myToolbar->subviews()) {
        if (item->isHidden()) continue;
        left = std::min(left, item->frame().minX());
        right = std::max(right, item->frame().maxX());
    }
    if (right > frame.size.width) {
        frame.size.width = right + std::max(0.0, left);
        myToolbar->setFrame(frame);
    }
}

void BaseFileController::setRectExchange(const Rect& rect, bool toolBarShow) {
    if (const auto scroll = refreshableScrollView()) {
        Rect frame = scroll->frame();
        const double height = getViewRectHeight();
        if (fileOperMaskView && fileOperMaskView->isHidden() && toolBarShow)
            frame.size.height = height - rect.height();
        else if (fileOperMaskView && !fileOperMaskView->isHidden())
            frame.size.height = height - fileOperMaskView->frame().height();
        else
            frame.size.height = height;
        scroll->setFrame(frame);
    }
    if (toolView) toolView->setFrame(rect);
}

double BaseFileController::getViewRectHeight() { return view()->bounds().size.height; }

Rect BaseFileController::getToolViewRect() { return toolView ? toolView->frame() : Rect(); }

void BaseFileController::setToolViewHidden(bool hidden) {
    if (toolView) toolView->setHidden(hidden);
}

void BaseFileController::didStopAnimation(const std::string&, bool) {
    if (!editing_) return;
    if (selectedIndexPaths.empty()) {
        bShouldShowpopTipView = true;
    } else if (bShouldShowpopTipView && myToolbar) {
        setGrantCoinTipForBarItems(myToolbar->items());
    }
}

// --- Share promotion bubble

void BaseFileController::setGrantCoinTipForBarItems(const BarItems& items) {
    std::shared_ptr<Button> share;
    for (const auto& item : items) {
        const auto button = item ? std::dynamic_pointer_cast<Button>(item->customView()) : nullptr;
        if (button && button->tag() == kShareOptionTag) {
            share = button;
            break;
        }
    }
    if (!share || !FlowMarketingManager::instance().canGrantCoin()) return;
    bShouldShowpopTipView = false;
    dismissPopTip(false);
    auto tip = BubbleTipView::initWithMessage(kGrantCoinTip);
    tip->delegate = std::static_pointer_cast<BaseFileController>(shared_from_this());
    tip->setBackgroundColor(Color::rgb(255, 130, 80));
    tip->textColor = Color::rgb(234, 250, 255);
    tip->cornerRadius = 1;
    tip->frameBorderWidth = 0;
    tip->intervalForAutoDimiss = 3;
    if (platform::Device::isTablet()) {
        tip->textFont = platform::Font::boldSystem(12);
        tip->textPadding = std::make_shared<TextPadding>(10, 10, 10, 10);
    } else {
        tip->textFont = platform::Font::boldSystem(16);
        tip->textPadding = std::make_shared<TextPadding>(15, 15, 12, 12);
    }
    tip->arrowPos = std::make_shared<ArrowPosition>(14, 0, 25);
    popTipView = tip;
    if (!share->isHidden() && share->window()) tip->presentModalPointingAtView(share, view(), true);
}

void BaseFileController::dismissPopTip(bool animated) {
    if (!popTipView) return;
    const auto tip = popTipView;
    tip->dismissModalWithAnimated(animated);
    if (popTipView == tip) popTipView.reset();
}

void BaseFileController::popTipViewWasDismissedByUser(BubbleTipView& tip) {
    if (popTipView.get() == &tip) popTipView.reset();
}

void BaseFileController::onClickView(BubbleTipView& tip) {
    if (popTipView.get() == &tip) dismissPopTip(false);
}

// --- Action sheets

std::shared_ptr<platform::ui::ActionSheet> BaseFileController::uploadActionWithDelegate(
    const SheetDelegatePtr& delegate, const std::shared_ptr<platform::ui::View>&) {
    auto sheet = std::make_shared<platform::ui::ActionSheet>("请选择要上传的文件", delegate, "取消", "",
                                                             std::vector<std::string>{"系统相册", "即拍即传"});
    sheet->setTag(kUploadSheetTag);
    if (toolView) {
        toolView->setHidden(false);
        sheet->showInView(*toolView);
    }
    return sheet;
}

std::shared_ptr<platform::ui::ActionSheet> BaseFileController::bseOptionActionWithDelegate(
    const SheetDelegatePtr& delegate, const std::shared_ptr<platform::ui::View>& inView) {
    auto sheet = std::make_shared<platform::ui::ActionSheet>(
        "基本操作", delegate, "取消", "", std::vector<std::string>{"复制", "粘贴", "剪切", "重命名", "删除"});
    sheet->setTag(kBaseOperationSheetTag);
    if (inView) sheet->showInView(*inView);
    return sheet;
}

std::shared_ptr<platform::ui::ActionSheet> BaseFileController::optionActionWithDelegate(
    const SheetDelegatePtr& delegate, const std::shared_ptr<platform::ui::View>&,
    const std::vector<ActionSheetData>& buttonTitles) {
    std::vector<std::string> titles;
    titles.reserve(buttonTitles.size());
    for (const auto& data : buttonTitles) titles.push_back(data.title);
    auto sheet = std::make_shared<platform::ui::ActionSheet>("基本操作", delegate, "", "", titles);
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
    sheet->setTag(kBaseOperationSheetTag);
    if (myToolbar && !myToolbar->items().empty() && myToolbar->items().front())
        sheet->showFromBarButtonItem(*myToolbar->items().front(), true);
    else
        sheet->showInView(*view());
    return sheet;
}

std::shared_ptr<platform::ui::ActionSheet> BaseFileController::screenActionWithDelegate(
    const SheetDelegatePtr& delegate, const std::shared_ptr<platform::ui::View>&,
    const std::vector<std::string>& buttonTitles, const BarItemPtr& fromBarButtonItem) {
    auto sheet = std::make_shared<platform::ui::ActionSheet>("筛选", delegate, "", "", buttonTitles);
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
    sheet->setTag(kFilterSheetTag);
    if (fromBarButtonItem)
        sheet->showFromBarButtonItem(*fromBarButtonItem, true);
    else
        sheet->showInView(*view());
    return sheet;
}

// --- Item factories

BaseFileController::BarItemPtr BaseFileController::wrapButton(const std::shared_ptr<Button>& button, std::int64_t tag) {
    button->setTag(tag);
    button->setAdjustsImageWhenHighlighted(false);
    button->setShowsTouchWhenHighlighted(true);
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    button->addAction("toolItemsAction", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control& sender, const platform::ui::Event* event) {
                          if (const auto self = weak.lock()) self->toolItemsAction(sender, event);
                      });
    return std::make_shared<BarButtonItem>(button);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithName(const std::string& title, std::int64_t tag) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setTitle(title);
    button->setAdjustsImageWhenDisabled(true);
    button->sizeToFit();
    return wrapButton(button, tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithTitleName(const std::string& title,
                                                                               std::int64_t tag) {
    return barButtonItemWithName(title, tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithImg(const platform::Image& image, std::int64_t tag) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setImage(image);
    button->setAdjustsImageWhenDisabled(true);
    button->sizeToFit();
    return wrapButton(button, tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithImgName(const std::string& imageName,
                                                                            std::int64_t tag) {
    return barButtonItemWithImg(platform::Image::named(imageName), tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithImgWithHighImg(const platform::Image& image,
                                                                                  const platform::Image& highImage,
                                                                                  std::int64_t tag) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setImage(image);
    button->setImage(highImage, platform::ui::ControlState::Highlighted);
    button->sizeToFit();
    Rect frame = button->frame();
    frame.size.width += 5;
    button->setFrame(frame);
    return wrapButton(button, tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithImgNameWithHighImg(
    const std::string& imageName, const std::string& highImageName, std::int64_t tag) {
    return barButtonItemWithImgWithHighImg(platform::Image::named(imageName), platform::Image::named(highImageName),
                                           tag);
}

BaseFileController::BarItemPtr BaseFileController::barButtonItemWithImgNameAction(
    const std::string& imageName, std::int64_t tag, std::function<void(BaseFileController&)> action) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setImage(platform::Image::named(imageName));
    button->setTag(tag);
    button->setAdjustsImageWhenHighlighted(false);
    button->setShowsTouchWhenHighlighted(true);
    button->sizeToFit();
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    button->addAction("action", platform::ui::ControlEvents::TouchUpInside,
                      [weak, action = std::move(action)](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock(); self && action) action(*self);
                      });
    auto item = std::make_shared<BarButtonItem>(button);
    item->setTag(tag);
    return item;
}

BaseFileController::BarItemPtr BaseFileController::optionItemWithImageName(const std::optional<std::string>& imageName,
                                                                           const std::optional<std::string>& title,
                                                                           std::int64_t tag) {
    std::shared_ptr<Button> button;
    if (imageName) {
        button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
        button->setImage(platform::Image::named(*imageName));
        if (title) {
            button->setBackgroundColor(Color::clear());
            button->setTitle(*title);
            button->titleLabel()->setFont(platform::Font::system(12));
            button->setTitleColor(Color::white(0.5), platform::ui::ControlState::Highlighted);
            button->setImageEdgeInsets({-12, 9, 0, 9});
            const double left = platform::text::utf16Length(*title) == 3 ? -20 : -21;
            button->setTitleEdgeInsets({23, left, 0, 0});
        }
    } else {
        button = std::make_shared<Button>(platform::ui::ButtonType::System);
        button->setBackgroundColor(Color::clear());
        if (title) {
            button->setTitle(*title);
            button->titleLabel()->setFont(platform::Font::system(16));
            button->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
            button->setTitleColor(Color::white(0.5), platform::ui::ControlState::Highlighted);
        }
    }
    button->setFrame({0, 0, 60, 44});
    button->setTag(tag);
    button->setShowsTouchWhenHighlighted(true);
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    button->addAction("toolItemsAction", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control& sender, const platform::ui::Event* event) {
                          if (const auto self = weak.lock()) self->toolItemsAction(sender, event);
                      });
    return std::make_shared<BarButtonItem>(button);
}

BaseFileController::BarItems BaseFileController::toolbarItemsWithLeftImgNameCenterTitles(
    const std::optional<std::string>& left, const std::vector<std::string>& centerTitles,
    const std::optional<std::string>& right) {
    BarItems items;
    items.push_back(left ? barButtonItemWithImgName(*left, kLeftItemTag) : BarButtonItem::fixedSpace(kBaseFileSideSpace));
    items.push_back(BarButtonItem::flexibleSpace());
    if (centerTitles.size() >= 2) {
        auto segments = std::make_shared<platform::ui::SegmentedControl>(centerTitles);
        if (myToolbar) segments->setTintColor(myToolbar->tintColor());
        segments->sizeToFit();
        Rect frame = segments->frame();
        frame.size.width += 30;
        segments->setFrame(frame);
        const std::weak_ptr<BaseFileController> weak = baseSelf();
        segments->addAction("segmentAction", platform::ui::ControlEvents::ValueChanged,
                            [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                const auto self = weak.lock();
                                auto* control = dynamic_cast<platform::ui::SegmentedControl*>(&sender);
                                if (self && control) self->segmentAction(*control);
                            });
        items.push_back(std::make_shared<BarButtonItem>(segments));
    } else if (centerTitles.size() == 1) {
        items.push_back(barButtonItemWithImgName(centerTitles.front(), kCenterItemTag));
    }
    items.push_back(BarButtonItem::flexibleSpace());
    items.push_back(right ? barButtonItemWithImgName(*right, kRightItemTag) : BarButtonItem::fixedSpace(kBaseFileSideSpace));
    return items;
}

BaseFileController::BarItems BaseFileController::toolbarItemsWithLeftImgNameCenterImgName(
    const std::optional<std::string>& left, const std::optional<std::string>& center,
    const std::optional<std::string>& right) {
    std::vector<std::string> centre;
    if (center) centre.push_back(*center);
    return toolbarItemsWithLeftImgNameCenterTitles(left, centre, right);
}

BaseFileController::BarItems BaseFileController::toolbarItemsWithLeftTitle(const std::optional<std::string>& left,
                                                                           const std::vector<std::string>& centerTitles,
                                                                           const std::optional<std::string>& right) {
    BarItems items;
    if (left) items.push_back(barButtonItemWithName(*left, kLeftItemTag));
    items.push_back(BarButtonItem::flexibleSpace());
    for (std::size_t i = 0; i < centerTitles.size(); ++i)
        items.push_back(barButtonItemWithName(centerTitles[i], kCenterItemTag + static_cast<std::int64_t>(i)));
    items.push_back(BarButtonItem::flexibleSpace());
    if (right) items.push_back(barButtonItemWithName(*right, kRightItemTag));
    return items;
}

BaseFileController::BarItemPtr BaseFileController::createSelectAllItem() {
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    return std::make_shared<BarButtonItem>("全选", platform::ui::BarButtonItemStyle::Bordered, [weak](BarButtonItem&) {
        if (const auto self = weak.lock()) self->clickSelectAll();
    });
}

BaseFileController::BarItemPtr BaseFileController::createSearchItem() {
    const std::weak_ptr<BaseFileController> weak = baseSelf();
    auto item = std::make_shared<BarButtonItem>(platform::ui::BarButtonSystemItem::Search, [weak](BarButtonItem&) {
        if (const auto self = weak.lock()) self->clickSearch();
    });
    item->setStyle(platform::ui::BarButtonItemStyle::Bordered);
    return item;
}

BaseFileController::BarItemPtr BaseFileController::editButtonItem() {
    if (!editButtonItem_) {
        const std::weak_ptr<BaseFileController> weak = baseSelf();
        editButtonItem_ = std::make_shared<BarButtonItem>(platform::ui::BarButtonSystemItem::Edit, [weak](BarButtonItem&) {
            if (const auto self = weak.lock()) self->setEditing(!self->isEditing(), true);
        });
    }
    return editButtonItem_;
}

BaseFileController::BarItemPtr BaseFileController::createDoubleRightItem() {
    auto bar = std::make_shared<TransparentToolbar>(Rect(0, 0, 100, 44));
    if (const auto nav = navigationController()) bar->setTintColor(nav->navigationBar()->tintColor());
    bar->setItems({createSearchItem(), editButtonItem()}, false);
    return std::make_shared<BarButtonItem>(bar);
}

// --- Tap dispatch

void BaseFileController::toolItemsAction(platform::ui::Control& sender, const platform::ui::Event* event) {
    toolbarItemClicked(sender.tag(), event);
}

void BaseFileController::segmentAction(platform::ui::SegmentedControl& control) {
    segmentItemSelected(control.selectedSegmentIndex());
}

// --- Refresh header and footer

std::shared_ptr<platform::ui::ScrollView> BaseFileController::refreshableScrollView() { return myTableView; }

void BaseFileController::createRefreshView() {
    const auto scroll = refreshableScrollView();
    if (refreshHeaderView || !scroll) return;
    const auto host = scroll->superview() ? scroll->superview() : view();
    if (!scroll->superview()) host->addSubview(scroll);
    refreshHeaderView = CloudListParts::makeRefreshHeader(*host, *scroll, getFirstCellHeight() - scroll->frame().y(), nullptr);
}

void BaseFileController::setFooterVisible(bool visible) {
    if (!refreshFooterView) return;
    if (visible && !reloading) {
        if (const auto scroll = refreshableScrollView()) {
            Rect frame = refreshFooterView->frame();
            frame.origin.y = scroll->contentSize().height;
            refreshFooterView->setFrame(frame);
        }
    }
    refreshFooterView->setHidden(!visible);
}
