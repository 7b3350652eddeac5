/*
 * Turns user messages into table rows and draws them. The list worker wraps each source entry in
 * row data, the item worker map picks the row worker by that data's type, and the row worker
 * builds, fills and measures the cell. The category list swaps in another row worker and inherits
 * the rest, measuring included. The cell's built frame and the height formula depend on the same
 * constants, so they must change together. Separate helpers draw attributed text and keep a red
 * point on a button.
 */
#include "discovery/screens/MessageListBlocks.h"

#include <algorithm>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

CV_REGISTER_CLASS(MessageListItemWorkerData, "MessageListItemWorkerData", "NSObject");
CV_REGISTER_CLASS(MessageListItemData, "MessageListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(MessageListWorker, "MessageListWorker", "BaseListWorker");
CV_REGISTER_CLASS(MessageSortListWorker, "MessageSortListWorker", "MessageListWorker");

namespace {

// Cells are built at this width and stretched to the real one by their autoresizing masks.
constexpr double kCellWidth = 320;
constexpr double kTextX = 64;
const Color kReadTitle = Color::rgb(112, 112, 112);
const Color kReadContent = Color::rgb(131, 131, 131);
const Color kSeparator = Color::rgb(222, 225, 228);

std::shared_ptr<Label> messageCellLabel(const Rect& frame, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// Icon at the left with the unread mark at its corner, title and content beside it, the disclosure
// arrow at the right and the separator at the bottom.
Nib::Objects buildNewMessageListCell(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<NewMessageListCell>();
    // The extra 1 matches the smallest row height, 65 + 1 = 66, so a row with one line of content
    // shows the cell at its built size.
    cell->setFrame({0, 0, kCellWidth, MessageListItemWorker::kBaseHeight + 1});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    cell->messageTypeImg = std::make_shared<ImageView>(Rect(12, 12, 40, 40));
    content->addSubview(cell->messageTypeImg);
    cell->messageIsReadImg = std::make_shared<ImageView>(platform::Image::named("msg_icon.png"));
    cell->messageIsReadImg->setFrame({44, 8, 12, 12});
    // Starts hidden, and updateItem changes it only for read states 1 and 2.
    cell->messageIsReadImg->setHidden(true);
    content->addSubview(cell->messageIsReadImg);
    cell->messageTitle = messageCellLabel({kTextX, 10, kCellWidth - kTextX - 32, 20}, 16);
    content->addSubview(cell->messageTitle);
    // 320 - 64 - 32 = 224 wide, from 33 to 51 down, which is one line of 18.
    cell->messageContentlbl = messageCellLabel({kTextX, 33, kCellWidth - kTextX - 32, MessageListItemWorker::kOneLine}, 12);
    // The flexible height gives all extra row height to this label, while the 15 points below it
    // stay fixed.
    cell->messageContentlbl->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    content->addSubview(cell->messageContentlbl);
    cell->msgRightImage = std::make_shared<ImageView>(platform::Image::named("setting_leftArrows.png"));
    cell->msgRightImage->setFrame({kCellWidth - 24, 26, 8, 14});
    cell->msgRightImage->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    cell->msgRightImage->setAutoresizingMask(View::FlexibleLeftMargin);
    content->addSubview(cell->msgRightImage);
    // Fills the last half point, 65.5 to 66, and the flexible top margin keeps it at the bottom of
    // taller rows.
    cell->lineView = std::make_shared<View>(Rect(kTextX, MessageListItemWorker::kBaseHeight + 0.5, kCellWidth - kTextX, 0.5));
    cell->lineView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    content->addSubview(cell->lineView);
    return {cell};
}

}  // namespace

// The name must equal NewMessageListCell::kNibName, which the row worker uses to instantiate the
// cell.
CV_REGISTER_NIB("NewMessageListCell", buildNewMessageListCell);

NewMessageListCell::NewMessageListCell() : TableViewCell(Style::Default, kNibName) {}

std::string messageIconForSource(std::int64_t source) {
    switch (source) {
        case 1: return "msg_activity_sel.png";
        case 2: return "msg_share.png";
        case 3: case 4: return "msg_groupSpace.png";
        default: return {};
    }
}

// --- Row workers

CellPtr MessageListItemWorker::newItemView(const IndexPath&) { return Nib::instantiate<NewMessageListCell>(cellNibName()); }

void MessageListItemWorker::fillTexts(NewMessageListCell& cell, const UserMessage& message) {
    const auto icon = messageIconForSource(message.source);
    // An unknown source sets an empty image rather than skipping the call, or a reused cell would
    // keep the icon of its former row.
    cell.messageTypeImg->setImage(icon.empty() ? platform::Image() : platform::Image::named(icon));
    cell.messageTitle->setText(message.title);
    cell.messageContentlbl->setText(message.content);
    cell.messageContentlbl->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    cell.lineView->setBackgroundColor(kSeparator);
}

void MessageListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<NewMessageListCell>(view);
    const auto model = std::dynamic_pointer_cast<MessageListItemWorkerData>(data);
    // The message is null when a source entry was not a UserMessage; the cell is then left as it
    // is.
    if (!cell || !model || !model->message) return;
    const auto& message = *model->message;
    // Both branches set both colours and the mark, because a reused cell carries the look of its
    // former row. Other states leave all three unchanged.
    if (message.readStatus == 2) {
        cell->messageTitle->setTextColor(kReadTitle);
        cell->messageContentlbl->setTextColor(kReadContent);
        cell->messageIsReadImg->setHidden(true);
    } else if (message.readStatus == 1) {
        cell->messageTitle->setTextColor(Color::black());
        cell->messageContentlbl->setTextColor(Color::black());
        cell->messageIsReadImg->setHidden(false);
    }
    fillTexts(*cell, message);
    // The same limit caps the measured height, so text and row height stay in step.
    cell->messageContentlbl->setNumberOfLines(kMaxContentLines);
}

void MessageStortListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<NewMessageListCell>(view);
    const auto model = std::dynamic_pointer_cast<MessageListItemWorkerData>(data);
    if (!cell || !model || !model->message) return;
    const auto& message = *model->message;
    if (message.readStatus == 2) cell->messageIsReadImg->setHidden(true);
    else if (message.readStatus == 1) cell->messageIsReadImg->setHidden(false);
    fillTexts(*cell, message);
    // Set for every message, so a cell reused from a group row gets its arrow back.
    cell->msgRightImage->setHidden(message.source == 3 || message.source == 4);
    // Zero lifts the line limit, but the row height is still the inherited one, measured for at
    // most four lines.
    cell->messageContentlbl->setNumberOfLines(0);
}

// Finds the content's width and font from a real cell, built once at screen width and laid out,
// then kept in the worker for later rows. On a screen 375 wide the label grows by 55, from 224 to
// 279.
double MessageListItemWorker::getChangeHeighForData(const ObjectPtr& data) {
    if (fileContentSize.width <= 0) {
        const auto cell = Nib::instantiate<NewMessageListCell>(cellNibName());
        if (cell) {
            cell->setFrame({0, 0, platform::ui::Screen::main().bounds().width(), cell->frame().height()});
            cell->layoutIfNeeded();
            contentFont = cell->messageContentlbl->font();
            fileContentSize = {cell->messageContentlbl->frame().width(), kMaxContentLines * contentFont.lineHeight()};
        }
    }
    const auto model = std::dynamic_pointer_cast<MessageListItemWorkerData>(data);
    // The smallest extra, giving a row of 66, also serves for a missing message or when no cell
    // could be built to measure.
    if (!model || !model->message || fileContentSize.width <= 0) return 1;
    platform::TextStyle style;
    style.font = contentFont;
    const double height = platform::measureText(model->message->content, style, fileContentSize).height;
    // A text measured at 54 gives 54 - 18 + 1 = 37 and a row of 102. That is 36 more than the
    // built 66, so the label grows from 18 to just 54. Text of one line or none gives 1.
    return height > kOneLine ? height - kOneLine + 1 : 1;
}

double MessageListItemWorker::heightForItemData(const ObjectPtr& data) { return kBaseHeight + getChangeHeighForData(data); }

// --- List workers

ItemWorkerMap MessageListWorker::constructItemWorkerMap() {
    // The key must be the type that constructItemDataList produces, or the rows find no worker.
    return {{BaseAutoTypeItemData::getDataType<MessageListItemData>(), std::make_shared<MessageListItemWorker>()}};
}

ItemWorkerMap MessageSortListWorker::constructItemWorkerMap() {
    return {{BaseAutoTypeItemData::getDataType<MessageListItemData>(), std::make_shared<MessageStortListItemWorker>()}};
}

// Puts everything in one section, one row per source entry and in the same order. An entry of
// another type still gets a row, with a null message, so row numbers keep matching the source
// list.
std::shared_ptr<ListWorkerData> MessageListWorker::constructItemDataList() {
    auto data = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    for (const auto& entry : sourceList()) {
        auto model = std::make_shared<MessageListItemWorkerData>();
        model->message = std::dynamic_pointer_cast<UserMessage>(entry);
        section->itemDataList.push_back(MessageListItemData::initWithItemWorkerData(std::move(model)));
    }
    data->sectionDataList.push_back(std::move(section));
    return data;
}

void MessageListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    // The receiver is held weakly, so once it is gone a tap has only the base class's effect. The
    // data passed on is null if the item is of another type.
    if (const auto gate = datagate.lock())
        gate->didSelectMsgItemData(std::dynamic_pointer_cast<MessageListItemWorkerData>(getItem(indexPath)), indexPath);
}

// --- MeCoreTextUIView

void MeCoreTextUIView::setTextWithAttributedString(platform::AttributedText text) {
    content_ = std::move(text);
    // Storing the text does not draw it; the redraw asked for here reads it in draw.
    setNeedsDisplay();
}

void MeCoreTextUIView::draw(platform::GraphicsContext& context, const platform::Rect&) {
    // Empty until the first text is set.
    if (!content_) return;
    // Laid out top-down in the bounds' size at the origin (the platform's text origin is the top).
    platform::drawText(context, *content_, platform::TextStyle{}, Rect(0, 0, bounds().width(), bounds().height()));
}

// --- The red point of a button

void setShowTips(platform::ui::Button& button, bool show) {
    // Looking up the tag first keeps one point per button, however often this is called.
    auto point = button.viewWithTag(kButtonTipsTag);
    if (!point) {
        auto image = std::make_shared<ImageView>(platform::Image::named("msg_icon.png"));
        const auto bounds = button.bounds();
        // Placed from the button's centre: in a 44 by 44 button it starts at 32 across and 2 down.
        // This is worked out only on creation, so the button should have its size before the first
        // call.
        image->setFrame({bounds.width() / 2 + 10, bounds.height() / 2 - 20, 12, 12});
        image->setTag(kButtonTipsTag);
        image->setUserInteractionEnabled(false);
        button.addSubview(image);
        point = image;
    }
    point->setHidden(!show);
}

bool showTips(const platform::ui::Button& button) {
    // Only looks and never creates the point, so a button that has not had one answers false.
    for (const auto& view : button.subviews())
        if (view->tag() == kButtonTipsTag) return !view->isHidden();
    return false;
}
