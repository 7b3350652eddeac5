#include "UI/CommonUI/BaseListController/SingleSelectItem.h"

#include "files/oper/CloudFileOperControl.h"
#include "files/FileOper.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(SingleSelectItemWorkerData, "SingleSelectItemWorkerData", "NSObject");
CV_REGISTER_CLASS(SingleSelectItemData, "SingleSelectItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(SingleSelectCell, "SingleSelectCell", "UITableViewCell");

using platform::ui::Nib;

// A plain row on the list background; the bar fills it.
CV_REGISTER_NIB("SingleSelectCell", [](const auto&) {
    auto cell = std::make_shared<SingleSelectCell>();
    cell->setFrame({0, 0, 320, SingleSelectItemWorker::kHeight});
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->contentView()->setBackgroundColor(platform::Color::rgb(248, 248, 248));
    return Nib::Objects{cell};
});

void SingleSelectItemWorkerData::addOper(std::uint64_t type) { operList.push_back(FileOper::FileOperWithType(type)); }

void SingleSelectItemWorkerData::addOperWithState(std::uint64_t type, std::int64_t state) {
    operList.push_back(FileOper::FileOperWithTypeAndState(type, state));
}

SingleSelectCell::SingleSelectCell() : TableViewCell(Style::Default, SingleSelectItemWorker::kIdentify) {}

void SingleSelectCell::addOperView(const std::shared_ptr<platform::ui::View>& view) {
    if (const auto old = currentOperView.lock()) old->removeFromSuperview();
    currentOperView = view;
    if (view) addSubview(view);
}

void SingleSelectCell::prepareForReuse() {
    if (const auto old = currentOperView.lock()) old->removeFromSuperview();
    currentOperView.reset();
    TableViewCell::prepareForReuse();
}

CellPtr SingleSelectItemWorker::newItemView(const IndexPath&) { return Nib::instantiate<SingleSelectCell>(cellNibName()); }

std::shared_ptr<CloudFileOperControl> SingleSelectItemWorker::makeOperControl() const {
    return std::make_shared<CloudFileOperControl>();
}

void SingleSelectItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<SingleSelectCell>(view);
    const auto model = std::dynamic_pointer_cast<SingleSelectItemWorkerData>(data);
    if (!cell) return;
    if (cell->opCtrl) cell->opCtrl->getToolView()->removeFromSuperview();
    cell->opCtrl = makeOperControl();
    cell->opCtrl->setToolViewAdapter(CloudFileOperToolController::initDefalutOper());
    if (model) {
        cell->opCtrl->setOperDelegate(model->opDelegate.lock());
        cell->opCtrl->setOperList(model->currentOperList());
    }
    const auto bar = cell->opCtrl->getToolView();
    bar->setFrame(cell->bounds());
    cell->addOperView(bar);
}
