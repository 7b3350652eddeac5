// The building blocks of the message lists: the row data over one user message, the message cell
// ("NewMessageListCell"), its row worker (colours, icon, texts, a height of 65 plus the content's
// extra lines up to four), the list worker that hands a tapped row to its datagate, the category
// screen's row worker, the view that draws attributed text, and the red point of a button.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/text_layout.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/ui/table_view_cell.h"

class UserMessage;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class MessageListItemWorkerData : public platform::Object {
public:
    std::shared_ptr<UserMessage> message;
};

class MessageListItemData : public ModelItemData<MessageListItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
    static std::shared_ptr<MessageListItemData> initWithItemWorkerData(std::shared_ptr<MessageListItemWorkerData> data) {
        return std::make_shared<MessageListItemData>(std::move(data));
    }
};

class NewMessageListCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "NewMessageListCell";
    NewMessageListCell();

    std::shared_ptr<platform::ui::ImageView> messageTypeImg, messageIsReadImg, msgRightImage;
    std::shared_ptr<platform::ui::Label> messageTitle, messageContentlbl;
    std::shared_ptr<platform::ui::View> lineView;
};

// The icon of a message source: 1 activities, 2 shares, 3 and 4 group spaces; else none.
std::string messageIconForSource(std::int64_t source);

class MessageListItemWorker : public RowItemWorker {
public:
    static constexpr double kBaseHeight = 65;
    static constexpr double kOneLine = 18;
    static constexpr int kMaxContentLines = 4;

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return NewMessageListCell::kNibName; }
    static std::string cellNibName() { return NewMessageListCell::kNibName; }
    // The height the content needs beyond one line.
    double getChangeHeighForData(const ObjectPtr& data);

    platform::Font contentFont = platform::Font::system(12);
    platform::Size fileContentSize{0, 0};

protected:
    // Title and content texts, the icon and the separator, common to both row workers.
    static void fillTexts(NewMessageListCell& cell, const UserMessage& message);
};

// The category screen's rows: only the unread mark follows the read state; group rows have no
// disclosure arrow; the content has no line limit of its own.
class MessageStortListItemWorker : public MessageListItemWorker {
public:
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
};

class MessageSortListWorkerDelegate {
public:
    virtual ~MessageSortListWorkerDelegate() = default;
    virtual void didSelectMsgItemData(const std::shared_ptr<MessageListItemWorkerData>& data, const IndexPath& indexPath) = 0;
};

class MessageListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    std::weak_ptr<MessageSortListWorkerDelegate> datagate;
};

class MessageSortListWorker : public MessageListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
};

// A day header row: the photo grids' "DateImageListHeaderView" at that view's height, left as it
// loads (no update) and without a tap action. No list installs it.
class MessageListHeaderItemWorker : public DateImageListHeaderItemWorker {
public:
    void updateHeaderItem(const ViewPtr&, const ObjectPtr&) override {}
};

// Draws its attributed text laid out in its bounds.
class MeCoreTextUIView : public platform::ui::View {
public:
    using View::View;
    void setTextWithAttributedString(platform::AttributedText text);
    const std::optional<platform::AttributedText>& content() const { return content_; }
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    std::optional<platform::AttributedText> content_;
};

// The red point of a button: a 12 × 12 "msg_icon.png" view made on first use, kept with the button
// (tag kTipsTag), taking no touches; shown for true, hidden for false.
void setShowTips(platform::ui::Button& button, bool show);
bool showTips(const platform::ui::Button& button);
inline constexpr std::int64_t kButtonTipsTag = 0x7469707300;
