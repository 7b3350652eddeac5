/*
 * Builds the message centre's three fixed category rows and fills them from the message tips. The
 * layout builder stores each row's preview label and unread mark in the screen, where previewLabel
 * and unreadMark find them again by category number. The first appearance starts one request per
 * category; the answers move to the main queue and change only their own row. A tap carries the
 * category as the button's tag to btn_Click, which opens the list screen. The numbers 1, 2 and 4
 * therefore have to agree in the row table, the request loop, the lookups and btn_Click.
 */
#include "discovery/screens/MessageViewController.h"

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "discovery/screens/MessageListBlocks.h"
#include "discovery/screens/MessageSortViewController.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(MessageViewController, "MessageViewController", "CloudListWorkerViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// Used for the row, its button and the separator position, so a change moves them together; the
// icon, label and arrow frames are fixed numbers made for 72.
constexpr double kRowHeight = 72;

// One line of the static layout; the tag is the category number that the tips, the lookups and the
// button all use.
struct CategoryRow {
    std::int32_t tag;
    const char* name;
    const char* icon;
    const char* preview;   // the layout's text until a message is previewed
};

// The order here is the order on screen, from top to bottom.
constexpr CategoryRow kCategoryRows[] = {
    {1, "营销活动消息", "msg_activity_sel.png", "暂无活动消息"},
    {2, "分享消息", "msg_share.png", "暂无分享消息"},
    {4, "群空间消息", "msg_groupSpace.png", "暂无群空间消息"},
};

// Shared look of the name and preview labels: one line that widens with the row and is cut at the
// end when too long.
std::shared_ptr<platform::ui::Label> centreLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(View::FlexibleWidth);
    label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    label->setNumberOfLines(1);
    return label;
}

// Three rows, each with the category's icon and unread mark, name, preview and a button over the
// row carrying the category as its tag.
platform::ui::Nib::Objects buildMessageView(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    // Null when the owner is not this kind of screen; the rows are still built, but no actions or
    // outlets are connected.
    const auto screen = std::dynamic_pointer_cast<MessageViewController>(owner);
    double y = 10;
    for (const auto& category : kCategoryRows) {
        auto row = std::make_shared<View>(Rect(0, y, 320, kRowHeight));
        row->setBackgroundColor(Color::white());
        row->setAutoresizingMask(View::FlexibleWidth);
        auto icon = std::make_shared<platform::ui::ImageView>(platform::Image::named(category.icon));
        icon->setFrame({12, 16, 40, 40});
        row->addSubview(icon);
        auto mark = std::make_shared<platform::ui::ImageView>(platform::Image::named("msg_icon.png"));
        mark->setFrame({44, 10, 12, 12});
        // Hidden until the tips report unread messages for the category.
        mark->setHidden(true);
        row->addSubview(mark);
        row->addSubview([&] {
            auto name = centreLabel({64, 14, 220, 22}, 16, Color::rgb(51, 51, 51));
            name->setText(category.name);
            return name;
        }());
        auto preview = centreLabel({64, 38, 220, 20}, 13, Color::rgb(131, 131, 131));
        preview->setText(category.preview);
        row->addSubview(preview);
        auto arrow = std::make_shared<platform::ui::ImageView>(platform::Image::named("setting_leftArrows.png"));
        arrow->setFrame({296, 29, 8, 14});
        arrow->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        arrow->setAutoresizingMask(View::FlexibleLeftMargin);
        row->addSubview(arrow);
        // Covers the whole row and is added after the icon and labels, so a tap anywhere in the
        // row reaches it.
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 320, kRowHeight));
        button->setAutoresizingMask(View::FlexibleWidth);
        button->setTag(category.tag);
        // The button has no title of its own, so the category name is given to it for assistive
        // technology.
        button->setAccessibilityLabel(category.name);
        row->addSubview(button);
        // A half point line on the bottom edge: it starts at 72 - 0.5 = 71.5 and ends at 72.
        auto line = std::make_shared<View>(Rect(0, kRowHeight - 0.5, 320, 0.5));
        line->setBackgroundColor(Color::rgb(222, 225, 228));
        line->setAutoresizingMask(View::FlexibleWidth);
        row->addSubview(line);
        root->addSubview(row);
        if (screen) {
            // The screen owns these views and they own the action, so the capture is weak to avoid
            // a cycle.
            const std::weak_ptr<MessageViewController> weak = screen;
            button->addAction("btn_Click:", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                  if (const auto self = weak.lock())
                                      self->btn_Click(static_cast<platform::ui::Button&>(sender));
                              });
            // Connects the row to the members that previewLabel and unreadMark return; the last
            // branch takes category 4.
            if (category.tag == 1) {
                screen->activityContent = preview;
                screen->activieyIsReadImg = mark;
            } else if (category.tag == 2) {
                screen->shareContent = preview;
                screen->shareIsReadImg = mark;
            } else {
                screen->groupContent = preview;
                screen->groupIsReadImg = mark;
            }
        }
        // Leaves a gap of 10 between rows: they start at 10, 92 and 174, and the last one ends at
        // 246.
        y += kRowHeight + 10;
    }
    return {root};
}

// Text made only of spaces or line breaks counts as blank, so it never replaces a preview.
bool messageIsBlank(const std::string& text) { return platform::text::trimWhitespaceAndNewlines(text).empty(); }

}  // namespace

CV_REGISTER_NIB("MessageViewController", buildMessageView);

MessageViewController::MessageViewController() : CloudListWorkerViewController("MessageViewController") {}

std::shared_ptr<MessageViewController> MessageViewController::initMessageView() {
    return std::make_shared<MessageViewController>();
}

void MessageViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    setTitle(kTitle);
}

void MessageViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    hideWaitProgress();
    // Shows the bar only if this screen is the visible one, so it does not change the bar on
    // behalf of another screen on the stack.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false);
    requestData();
}

void MessageViewController::requestData() {
    reloading = true;
    updateViewData();
}

// Any type other than 1 or 2 gives the group label. The result is null until the layout has been
// built for this screen, so callers test it.
std::shared_ptr<platform::ui::Label> MessageViewController::previewLabel(std::int32_t type) const {
    return type == 1 ? activityContent : type == 2 ? shareContent : groupContent;
}

// Uses the same mapping as previewLabel; the two must change together or a mark would appear in
// the wrong row.
std::shared_ptr<platform::ui::ImageView> MessageViewController::unreadMark(std::int32_t type) const {
    return type == 1 ? activieyIsReadImg : type == 2 ? shareIsReadImg : groupIsReadImg;
}

void MessageViewController::updateViewData() {
    // The tips are kept after the first call, so later appearances neither register the callbacks
    // nor start the loads again.
    if (!arrayTypeTips.empty()) return;
    const std::weak_ptr<MessageViewController> weak = std::static_pointer_cast<MessageViewController>(shared_from_this());
    for (const std::int32_t type : {1, 2, 4}) {
        // This callback drives the unread mark, while the list load below drives the preview text;
        // the two answers may come in either order.
        auto tips = MessageTips::instance().getMessageTipsWithType(type, [weak, type](bool have) {
            platform::DispatchQueue::main()->async([weak, type, have] {
                const auto self = weak.lock();
                if (!self) return;
                if (const auto mark = self->unreadMark(type)) mark->setHidden(!have);
            });
        });
        tips->loadMessageList([weak, type](const UserMessages& list) {
            platform::DispatchQueue::main()->async([weak, type, list] {
                const auto self = weak.lock();
                if (!self) return;
                const auto preview = getShareData(list);
                // With no message or blank content the label keeps its present text, which at
                // first is the layout's "no messages" wording.
                if (!preview || messageIsBlank(preview->content)) return;
                if (const auto label = self->previewLabel(type)) label->setText(preview->content);
            });
        });
        // Comes last because the pointer is moved away. The entry keeps the tips with the screen
        // and makes the check at the top stop further calls.
        arrayTypeTips.push_back(std::move(tips));
    }
}

std::shared_ptr<UserMessage> MessageViewController::getShareData(const UserMessages& list) {
    if (list.empty()) return nullptr;
    // A readStatus of 1 counts as unread. With states 2, 1, 1 the second message is returned; with
    // 2, 2 the first is. Null entries are skipped here, but the fallback returns the front entry
    // as it is, so the result still needs a null test.
    for (const auto& message : list)
        if (message && message->readStatus == 1) return message;
    return list.front();
}

void MessageViewController::btn_Click(const platform::ui::Button& sender) {
    const auto tag = sender.tag();
    // Tag 2 opens category 2, while a tag such as 3 becomes 0 and opens the list screen under its
    // default title.
    const std::int64_t category = tag == 1 || tag == 2 || tag == 4 ? tag : 0;
    if (const auto navigation = navigationController())
        navigation->pushViewController(MessageSortViewController::initMessageSortView(category), true);
}
