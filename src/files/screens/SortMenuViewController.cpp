#include "files/screens/SortMenuViewController.h"

#include <array>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "files/FileSystemManager.h"
#include "files/oper/AppearingRootView.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"

CV_REGISTER_CLASS(SortMenuViewController, "SortMenuViewController", "MaskLayerInfoViewController");
CV_REGISTER_CLASS(SettingSortViewController, "SettingSortViewController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

// Tag -> content type sent, in tag order; a type without its own button highlights tag 0.
constexpr std::array<std::int64_t, 7> kSortMenuTypes{0, 9, 8, 1, 2, 3, 4};
constexpr std::int64_t kSortMenuUnknownType = 10;
constexpr double kSortMenuRowHeight = 44;

// The panel of the seven entries, in tag order, under a full-size mask whose button cancels.
platform::ui::Nib::Objects buildSortMenu(const std::shared_ptr<platform::Object>& owner) {
    static const std::array<const char*, 7> titles{"全部文件", "最近上传", "心标", "图片", "音乐", "视频", "文档"};
    const auto [root, mask] = DimmedLayerRoot::make(std::dynamic_pointer_cast<platform::ui::ViewController>(owner));
    const Rect whole = root->bounds();
    auto maskBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, whole);
    maskBtn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto panel = std::make_shared<View>(Rect(0, 0, whole.width(), kSortMenuRowHeight * 7));
    panel->setBackgroundColor(Color::white());
    panel->setAutoresizingMask(View::FlexibleWidth);
    std::array<std::shared_ptr<Button>, 7> buttons;
    for (std::size_t tag = 0; tag < titles.size(); ++tag) {
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                               Rect(0, kSortMenuRowHeight * static_cast<double>(tag), whole.width(), kSortMenuRowHeight));
        button->setAutoresizingMask(View::FlexibleWidth);
        button->setTag(static_cast<std::int64_t>(tag));
        button->setTitle(titles[tag]);
        button->setTitleColor(Color::rgb(51, 51, 51));
        button->setTitleColor(Color::rgb(23, 107, 175), platform::ui::ControlState::Highlighted);
        button->titleLabel()->setFont(platform::Font::system(15));
        panel->addSubview(button);
        buttons[tag] = button;
    }
    root->addSubview(maskBtn);
    root->addSubview(panel);
    if (const auto menu = std::dynamic_pointer_cast<SortMenuViewController>(owner)) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->allFileBtn = buttons[0];
        menu->recentlyUpBtn = buttons[1];
        menu->starBtn = buttons[2];
        menu->photoBtn = buttons[3];
        menu->musicBtn = buttons[4];
        menu->videoBtn = buttons[5];
        menu->doucmentBtn = buttons[6];
        menu->maskBtn = maskBtn;
        std::weak_ptr<SortMenuViewController> weak = menu;
        for (const auto& button : buttons)
            button->addAction("btn_Click:", ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
                const auto self = weak.lock();
                if (auto* pressed = dynamic_cast<Button*>(&sender); self && pressed) self->btn_Click(*pressed);
            });
        maskBtn->addAction("maskBtnClick:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->maskBtnClick();
        });
    }
    return {root};
}

// The sort page: three choices with their check marks, and cancel / confirm. It is laid out at its
// content size and follows a narrower frame (a popover kept inside a phone's window): the texts
// stay centred, each mark keeps the rows' inset from the panel's right edge.
platform::ui::Nib::Objects buildSettingSort(const std::shared_ptr<platform::Object>& owner) {
    static const std::array<const char*, 3> titles{"按大小排序", "按名称排序", "按时间排序"};
    constexpr double kRowHeight = 40;
    constexpr double kRowInset = 20;
    const double width = SettingSortViewController::kContentWidth;
    auto root = std::make_shared<View>(Rect(0, 0, width, SettingSortViewController::kContentHeight));
    root->setBackgroundColor(Color::white());
    auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, width, kRowHeight));
    title->setText("排序方式");
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::boldSystem(16));
    title->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(title);
    // The mark drawn at its picture's own size, centred on its row.
    const platform::Image mark = platform::Image::named("check_mark");
    const platform::Size markSize = mark.isNull() ? platform::Size{20, 20} : mark.size();
    std::array<std::shared_ptr<platform::ui::ImageView>, 3> checks;
    std::array<std::shared_ptr<Button>, 3> choices;
    for (std::size_t tag = 0; tag < titles.size(); ++tag) {
        const double y = kRowHeight + kRowHeight * static_cast<double>(tag);
        auto choice = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, y, width, kRowHeight));
        choice->setTag(static_cast<std::int64_t>(tag));
        choice->setTitle(titles[tag]);
        choice->setTitleColor(Color::rgb(51, 51, 51));
        choice->setAutoresizingMask(View::FlexibleWidth);
        auto check = std::make_shared<platform::ui::ImageView>(
            Rect(width - kRowInset - markSize.width, y + (kRowHeight - markSize.height) / 2, markSize.width, markSize.height));
        check->setImage(mark);
        check->setAutoresizingMask(View::FlexibleLeftMargin);
        check->setHidden(tag != 1);
        root->addSubview(choice);
        root->addSubview(check);
        checks[tag] = check;
        choices[tag] = choice;
    }
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 165, width / 2, 45));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::rgb(102, 102, 102));
    cancel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleRightMargin);
    auto sure = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(width / 2, 165, width / 2, 45));
    sure->setTitle("确定");
    sure->setTitleColor(Color::rgb(23, 107, 175));
    sure->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin);
    root->addSubview(cancel);
    root->addSubview(sure);
    if (const auto page = std::dynamic_pointer_cast<SettingSortViewController>(owner)) {
        page->checkFirst = checks[0];
        page->checkSeconde = checks[1];
        page->checkThird = checks[2];
        std::weak_ptr<SettingSortViewController> weak = page;
        for (const auto& choice : choices)
            choice->addAction("typeBtn_Click:", ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
                const auto self = weak.lock();
                if (auto* pressed = dynamic_cast<Button*>(&sender); self && pressed) self->typeBtn_Click(*pressed);
            });
        cancel->addAction("cancelBtn:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->cancelBtn();
        });
        sure->addAction("Sure_BtnClick:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->Sure_BtnClick();
        });
    }
    return {root};
}

CV_REGISTER_NIB("SortMenuViewController", buildSortMenu);
CV_REGISTER_NIB("SettingSortViewController", buildSettingSort);

}  // namespace

// --- SortMenuViewController

SortMenuViewController::SortMenuViewController() : MaskLayerInfoViewController("SortMenuViewController") {}

std::int64_t SortMenuViewController::mediaTypeForTag(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(kSortMenuTypes.size())) return kSortMenuUnknownType;
    return kSortMenuTypes[static_cast<std::size_t>(tag)];
}

std::int64_t SortMenuViewController::tagForMediaType(std::int64_t type) {
    for (std::size_t tag = 0; tag < kSortMenuTypes.size(); ++tag)
        if (kSortMenuTypes[tag] == type) return static_cast<std::int64_t>(tag);
    return 0;
}

void SortMenuViewController::viewDidLoad() { MaskLayerInfoViewController::viewDidLoad(); }

void SortMenuViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    setBtnSelectStare(curSelMediaType);
}

void SortMenuViewController::btn_Click(Button& button) {
    curSelMediaType = mediaTypeForTag(button.tag());
    if (const auto receiver = delegate.lock()) receiver->sortSelType(curSelMediaType);
}

void SortMenuViewController::maskBtnClick() { clickMask(); }

void SortMenuViewController::clickMask() {
    MaskLayerInfoViewController::clickMask();
    if (const auto receiver = delegate.lock()) receiver->sortselCancel();
}

void SortMenuViewController::setBtnSelectStare(std::int64_t type) {
    const std::int64_t selected = tagForMediaType(type);
    const std::array<std::shared_ptr<Button>*, 7> byTag{&allFileBtn, &recentlyUpBtn, &starBtn, &photoBtn,
                                                        &musicBtn,   &videoBtn,      &doucmentBtn};
    for (std::size_t tag = 0; tag < byTag.size(); ++tag)
        if (const auto& button = *byTag[tag]) button->setHighlighted(static_cast<std::int64_t>(tag) == selected);
}

// --- SettingSortViewController

SettingSortViewController::SettingSortViewController() : ViewController("SettingSortViewController") {
    setPreferredContentSize({kContentWidth, kContentHeight});
}

void SettingSortViewController::viewDidLoad() { ViewController::viewDidLoad(); }

// The page opens on the order in force: its mark and a confirmation without a choice keep it.
void SettingSortViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    orderBy = FileSystemManager::instance().getFolderGlobalSortType();
    const std::size_t shown = orderBy == 3 || orderBy == 6 ? 0 : orderBy == 1 || orderBy == 4 ? 2 : 1;
    const std::array<std::shared_ptr<platform::ui::ImageView>*, 3> checks{&checkFirst, &checkSeconde, &checkThird};
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (const auto& check = *checks[i]) check->setHidden(i != shown);
}

void SettingSortViewController::typeBtn_Click(Button& button) {
    static constexpr std::array<std::int64_t, 3> kOrderOfTag{3, 2, 1};
    const auto tag = button.tag();
    if (tag < 0 || tag > 2) return;
    orderBy = kOrderOfTag[static_cast<std::size_t>(tag)];
    const std::array<std::shared_ptr<platform::ui::ImageView>*, 3> checks{&checkFirst, &checkSeconde, &checkThird};
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (const auto& check = *checks[i]) check->setHidden(static_cast<std::int64_t>(i) != tag);
}

void SettingSortViewController::Sure_BtnClick() {
    auto& files = FileSystemManager::instance();
    files.folderFirstOrderBy(orderBy);
    files.folderIndexModifyOrderBy(orderBy, false);
    // Kept as the global order too: a folder's next load puts the global order back in its entry.
    files.saveGlobalSortType(orderBy);
    platform::NotificationCenter::defaultCenter().post(kModifyOrderByChangedNofication);
    closePage();
}

void SettingSortViewController::cancelBtn() { closePage(); }

void SettingSortViewController::closePage() { CustomModal::dismissCustomModal(); }
