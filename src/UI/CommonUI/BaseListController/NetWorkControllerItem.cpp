#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"

#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(NetWorkControllerItemWorkerData, "NetWorkControllerItemWorkerData", "NSObject");
CV_REGISTER_CLASS(NetWorkControllerItemData, "NetWorkControllerItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(NetWorkCellTableViewCell, "NetWorkCellTableViewCell", "UITableViewCell");

using platform::Color;
using platform::ui::Nib;

// A single-line notice on the row.
CV_REGISTER_NIB("NetWorkCellTableViewCell", [](const auto&) {
    auto cell = std::make_shared<NetWorkCellTableViewCell>();
    cell->setFrame({0, 0, 320, NetWorkControllerItemWorker::kHeight});
    auto label = std::make_shared<platform::ui::Label>(platform::Rect(15, 0, 290, NetWorkControllerItemWorker::kHeight));
    label->setText("当前网络不可用，请检查网络设置");
    label->setFont(platform::Font::named("Helvetica", 14));
    label->setTextColor(Color::rgb(102, 102, 102));
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(2);
    cell->contentView()->addSubview(label);
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

NetWorkCellTableViewCell::NetWorkCellTableViewCell()
    : TableViewCell(Style::Default, NetWorkControllerItemWorker::kIdentify) {}

void NetWorkCellTableViewCell::awakeFromNib() {
    contentView()->setBackgroundColor(Color::rgb(254, 248, 220));
    setSelectionStyle(SelectionStyle::None);
}

void NetWorkCellTableViewCell::onClick() {
    if (const auto delegate = cellDelegate.lock()) delegate->netWorkCellOnClick(nullptr);
}

CellPtr NetWorkControllerItemWorker::newItemView(const IndexPath&) {
    return Nib::instantiate<NetWorkCellTableViewCell>(cellNibName());
}

void NetWorkControllerItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<NetWorkCellTableViewCell>(view);
    const auto model = std::dynamic_pointer_cast<NetWorkControllerItemWorkerData>(data);
    if (cell) cell->cellDelegate = model ? model->cellDelegate : std::weak_ptr<NetWorkCellDeleagate>();
}

void NetWorkControllerItemWorker::onItemClicked(const CellPtr& cell, const IndexPath&) {
    if (const auto row = std::dynamic_pointer_cast<NetWorkCellTableViewCell>(cell)) row->onClick();
}
