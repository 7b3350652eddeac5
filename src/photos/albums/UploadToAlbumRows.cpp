#include "photos/albums/UploadToAlbumRows.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(UploadToAlbumTasksCell, "UploadToAlbumTasksCell", "UITableViewCell");
CV_REGISTER_CLASS(UploadToAlbumSuccessCell, "UploadToAlbumSuccessCell", "UITableViewCell");
CV_REGISTER_CLASS(UploadToAlbumTasksItemData, "UploadToAlbumTasksItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(UploadToAlbumSuccessItemData, "UploadToAlbumSuccessItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

std::shared_ptr<Button> uploadRowButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(59, 143, 229));
    button->setTitleColor(Color::rgb(180, 180, 180), platform::ui::ControlState::Disabled);
    button->setAutoresizingMask(View::FlexibleLeftMargin);
    return button;
}

// A 320 × 60 row: the message at the left, an action and a close button at the right.
template <class Cell>
std::shared_ptr<Cell> uploadRowCell(const char* name, const std::string& message, std::shared_ptr<Button>& action,
                                    std::shared_ptr<Button>& close, const std::string& actionTitle) {
    auto cell = std::make_shared<Cell>(platform::ui::TableViewCell::Style::Default, name);
    cell->setFrame(Rect(0, 0, 320, 60));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->contentView()->setBackgroundColor(Color::rgb(255, 250, 235));
    auto label = std::make_shared<platform::ui::Label>(Rect(12, 0, 196, 60));
    label->setText(message);
    label->setNumberOfLines(2);
    label->setFont(platform::Font::system(13));
    label->setTextColor(Color::rgb(85, 85, 85));
    label->setAutoresizingMask(View::FlexibleWidth);
    action = uploadRowButton(actionTitle, Rect(212, 14, 56, 32));
    close = uploadRowButton("关闭", Rect(270, 14, 44, 32));
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(action);
    cell->contentView()->addSubview(close);
    return cell;
}

platform::ui::Nib::Objects buildUploadToAlbumTasksCell(const std::shared_ptr<platform::Object>&) {
    std::shared_ptr<Button> retry, close;
    auto cell = uploadRowCell<UploadToAlbumTasksCell>("UploadToAlbumTasksCell", "部分照片上传后未能添加到相册", retry,
                                                      close, "重试");
    cell->retryBtn = retry;
    const std::weak_ptr<UploadToAlbumTasksCell> weak = cell;
    retry->addAction("clickRetry:", ControlEvents::TouchUpInside, [weak](platform::ui::Control& sender, auto*) {
        if (const auto self = weak.lock()) self->clickRetry(&sender);
    });
    close->addAction("clickClose:", ControlEvents::TouchUpInside, [weak](platform::ui::Control& sender, auto*) {
        if (const auto self = weak.lock()) self->clickClose(&sender);
    });
    return {cell};
}

platform::ui::Nib::Objects buildUploadToAlbumSuccessCell(const std::shared_ptr<platform::Object>&) {
    std::shared_ptr<Button> refresh, close;
    auto cell = uploadRowCell<UploadToAlbumSuccessCell>("UploadToAlbumSuccessCell", "有新上传的照片已添加到相册",
                                                        refresh, close, "刷新");
    const std::weak_ptr<UploadToAlbumSuccessCell> weak = cell;
    refresh->addAction("clickRefresh:", ControlEvents::TouchUpInside, [weak](platform::ui::Control& sender, auto*) {
        if (const auto self = weak.lock()) self->clickRefresh(&sender);
    });
    close->addAction("clickClose:", ControlEvents::TouchUpInside, [weak](platform::ui::Control& sender, auto*) {
        if (const auto self = weak.lock()) self->clickClose(&sender);
    });
    return {cell};
}

CV_REGISTER_NIB("UploadToAlbumTasksCell", buildUploadToAlbumTasksCell);
CV_REGISTER_NIB("UploadToAlbumSuccessCell", buildUploadToAlbumSuccessCell);

CellPtr uploadRowFirstCell(const std::string& name, const std::shared_ptr<platform::Object>& owner) {
    const auto objects = platform::ui::Nib::load(name, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::TableViewCell>(objects.front());
}

}  // namespace

void UploadToAlbumTasksCell::setUploadToAlbumTasksItemWorkerData(const UploadToAlbumTasksItemWorkerData& data) {
    retryAction = data.retryAction;
    closeAction = data.closeAction;
    if (const auto button = retryBtn.lock()) button->setEnabled(data.enableRetry);
}

void UploadToAlbumTasksCell::clickRetry(platform::ui::Control* sender) {
    if (retryAction) retryAction(sender);
}

void UploadToAlbumTasksCell::clickClose(platform::ui::Control* sender) {
    if (closeAction) closeAction(sender);
}

void UploadToAlbumTasksCell::prepareForReuse() {
    retryAction = nullptr;
    closeAction = nullptr;
    TableViewCell::prepareForReuse();
}

void UploadToAlbumSuccessCell::setUploadToAlbumSuccessItemWorkerData(const UploadToAlbumSuccessItemWorkerData& data) {
    refreshAction = data.refreshAction;
    closeAction = data.closeAction;
}

void UploadToAlbumSuccessCell::clickRefresh(platform::ui::Control* sender) {
    if (refreshAction) refreshAction(sender);
}

void UploadToAlbumSuccessCell::clickClose(platform::ui::Control* sender) {
    if (closeAction) closeAction(sender);
}

void UploadToAlbumSuccessCell::prepareForReuse() {
    refreshAction = nullptr;
    closeAction = nullptr;
    TableViewCell::prepareForReuse();
}

CellPtr UploadToAlbumTasksItemWorker::newItemView(const IndexPath&) { return uploadRowFirstCell(cellNibName(), nullptr); }

void UploadToAlbumTasksItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<UploadToAlbumTasksCell>(view);
    const auto model = std::dynamic_pointer_cast<UploadToAlbumTasksItemWorkerData>(data);
    if (cell && model) cell->setUploadToAlbumTasksItemWorkerData(*model);
}

CellPtr UploadToAlbumSuccessItemWorker::newItemView(const IndexPath&) {
    return uploadRowFirstCell(cellNibName(), nullptr);
}

void UploadToAlbumSuccessItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<UploadToAlbumSuccessCell>(view);
    const auto model = std::dynamic_pointer_cast<UploadToAlbumSuccessItemWorkerData>(data);
    if (cell && model) cell->setUploadToAlbumSuccessItemWorkerData(*model);
}
