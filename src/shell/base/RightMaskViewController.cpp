/*
 * Builds a dark panel with four entries in code, registers it under the controller's nib name and
 * reports a tapped entry to the delegate. The builder runs when the view loads and fills the
 * controller's outlets. Each entry's button carries its position plus one as its tag, and that tag
 * is the number the delegate receives, so the order of the entries and the delegate's numbers must
 * change together. The buttons reach the controller through weak pointers.
 */
#include "shell/base/RightMaskViewController.h"

#include <algorithm>
#include <string>

#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(RightMaskViewController, "RightMaskViewController", "RightMaskBaseViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double kMenuWidth = 160;
constexpr double kTopHeight = 64;
constexpr double kEntryHeight = 50;

// An entry's button: its picture, when it has one, leads the entry's label, which follows it.
class EntryButton : public Button {
public:
    explicit EntryButton(const Rect& frame) : Button(platform::ui::ButtonType::Custom, frame) {}
    // Weak is enough, because the label is a subview of this button and lives as long as it stays
    // one.
    std::weak_ptr<Label> label;

    void layoutSubviews() override {
        // The base layout runs first, so that the frames set below have the last word.
        Button::layoutSubviews();
        constexpr double kMargin = 20, kGap = 10;
        const Rect b = bounds();
        double left = kMargin;
        // A picture 24 points wide puts the label at 20 + 24 + 10 = 54; without a picture the
        // label starts at 20.
        if (const platform::Image image = currentImage()) {
            const platform::Size size = image.size();
            imageView()->setFrame({kMargin, (b.height() - size.height) / 2, size.width, size.height});
            left += size.width + kGap;
        }
        // With the label at 54, a button 160 wide leaves it 160 - 54 - 20 = 86 points. The floor
        // of 0 keeps a very wide picture from giving a negative width.
        if (const auto shown = label.lock()) shown->setFrame({left, 0, std::max(0.0, b.width() - left - kMargin), b.height()});
    }
};

struct Entry {
    std::shared_ptr<View> view;
    std::shared_ptr<Button> button;
    std::shared_ptr<Label> label;
    std::shared_ptr<View> line;
};

Entry makeEntry(View& panel, int index, const char* title, const std::shared_ptr<RightMaskViewController>& menu) {
    Entry entry;
    // Entries stack below the closing area: index 2 starts at 64 + 2 * 50 = 164.
    entry.view = std::make_shared<View>(Rect(0, kTopHeight + index * kEntryHeight, kMenuWidth, kEntryHeight));
    entry.label = std::make_shared<Label>(Rect(20, 0, kMenuWidth - 40, kEntryHeight));
    entry.label->setText(title);
    entry.label->setFont(platform::Font::system(16));
    entry.label->setTextColor(Color::white());
    auto button = std::make_shared<EntryButton>(entry.view->bounds());
    button->label = entry.label;
    entry.button = button;
    // Tags start at 1, which leaves 0 free for the unknown entry in buttonClick().
    entry.button->setTag(index + 1);
    entry.line = std::make_shared<View>(Rect(15, kEntryHeight - 0.5, kMenuWidth - 30, 0.5));
    entry.line->setBackgroundColor(Color::white(1, 0.2));
    entry.button->addSubview(entry.label);
    entry.view->addSubview(entry.button);
    entry.view->addSubview(entry.line);
    panel.addSubview(entry.view);
    if (menu) {
        // The menu keeps this button as an outlet, so a strong pointer in the button's action
        // would close an ownership cycle.
        const std::weak_ptr<RightMaskViewController> weak = menu;
        entry.button->addTarget(menu, "btn_Click:", ControlEvents::TouchUpInside,
                                [weak](platform::ui::Control& sender, auto*) {
                                    const auto self = weak.lock();
                                    if (const auto button = dynamic_cast<Button*>(&sender); self && button)
                                        self->btn_Click(*button);
                                });
    }
    return entry;
}

// An owner of another type, or none, still gets the complete view tree, but no outlets are set and
// no button has an action.
CV_REGISTER_NIB("RightMaskViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const auto menu = std::dynamic_pointer_cast<RightMaskViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.3);
    auto panel = std::make_shared<View>(Rect(320 - kMenuWidth, 0, kMenuWidth, 568));
    // The flexible left margin keeps the panel at the right edge when the root is resized from its
    // 320 points; the panel's width stays 160.
    panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    panel->setBackgroundColor(Color::rgb(40, 44, 52));
    auto top = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kMenuWidth, kTopHeight));
    top->setAccessibilityLabel("关闭菜单");   // the closing area draws nothing
    panel->addSubview(top);
    const auto up = makeEntry(*panel, 0, "上传", menu);
    const auto create = makeEntry(*panel, 1, "新建文件夹", menu);
    const auto sort = makeEntry(*panel, 2, "排序", menu);
    const auto select = makeEntry(*panel, 3, "选择", menu);
    // The mask goes in before the panel, so the panel is drawn above it at full strength.
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->topBtn = top;
        const std::weak_ptr<RightMaskViewController> weak = menu;
        top->addTarget(menu, "topBtn_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->topBtn_Click();
        });
        menu->upTooleView = up.view;
        menu->upBtn = up.button;
        menu->upLable = up.label;
        menu->lineUpToole = up.line;
        menu->createFolderView = create.view;
        menu->createFolderBtn = create.button;
        menu->createFolderLable = create.label;
        menu->lineCreateFolderToole = create.line;
        menu->sortView = sort.view;
        menu->sortBtn = sort.button;
        menu->sortLable = sort.label;
        menu->selectTooleView = select.view;
        menu->selectBtn = select.button;
        menu->selectLable = select.label;
        menu->lineSelectToole = select.line;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

RightMaskViewController::RightMaskViewController() : RightMaskBaseViewController("RightMaskViewController") {}

std::shared_ptr<RightMaskViewController> RightMaskViewController::initRightMaskView() {
    auto menu = std::make_shared<RightMaskViewController>();
    // Loading waits until the shared pointer exists, because the nib builder and the swipe set-up
    // both need one to the controller. On return the outlets are filled.
    menu->loadViewIfNeeded();
    return menu;
}

void RightMaskViewController::buttonClick(Button& button) {
    // Tag 3 goes out as 3, while a tag of 0 or 7 goes out as 0. Without a living delegate the tap
    // has no effect.
    const auto tag = button.tag();
    if (const auto target = delegate()) target->rightMaskSelectType(tag >= 1 && tag <= 4 ? tag : 0);
}

void RightMaskViewController::topBtn_Click() { dismissWithAnimate(false); }
