#include "transfer/screens/UploadListCell.h"

#include "UI/CommonUI/widgets/AsyncImageView.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(UploadListCell, "UploadListCell", "ShareFileCell");

using platform::Color;
using platform::Rect;

namespace {

constexpr unsigned kUploadCellFlexibleWidth = 2;
constexpr unsigned kUploadCellFlexibleLeft = 1;

std::shared_ptr<platform::ui::Label> uploadCellLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// Select button, icon, name over size and state, state icon, per-cent label, the round and the
// thin progress views; `width` is the row's width, `nameWidth` the name label's.
std::shared_ptr<UploadListCell> uploadCellBuild(const std::string& identifier, double width, double nameWidth) {
    auto cell = std::make_shared<UploadListCell>(identifier);
    cell->setFrame({0, 0, width, 60});
    auto& content = *cell->contentView();
    content.setFrame(cell->bounds());   // the parts below are placed for this width
    cell->selectButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 10, 40, 40));
    cell->selectButton->setAccessibilityLabel("选择");
    cell->selectButton->setImage(platform::Image::named("mutil_unselect"));
    cell->selectButton->setImage(platform::Image::named("mutil_selected"), platform::ui::ControlState::Selected);
    cell->selectButton->setHidden(true);
    content.addSubview(cell->selectButton);
    cell->iconView = std::make_shared<AsyncImageView>(Rect(40, 10, 40, 40));
    cell->iconView->awakeFromNib();
    content.addSubview(cell->iconView);
    cell->oriNameLabelTop = 8;
    cell->nameLabel = uploadCellLabel({90, cell->oriNameLabelTop, nameWidth, 18}, 13, Color::rgb(51, 51, 51));
    content.addSubview(cell->nameLabel);
    cell->fileSizeLabel = uploadCellLabel({90, 33, 80, 18}, 12, Color::rgb(153, 153, 153));
    content.addSubview(cell->fileSizeLabel);
    cell->stateLabel = uploadCellLabel({width - 130, 33, 90, 18}, 12, Color::rgb(81, 170, 244));
    cell->stateLabel->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->stateLabel);
    cell->stateImg = std::make_shared<platform::ui::ImageView>();
    cell->stateImg->setFrame({width - 36, 20, 20, 20});
    cell->stateImg->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->stateImg);
    cell->percentLabel = uploadCellLabel({width - 130, 10, 50, 18}, 12, Color::rgb(153, 153, 153));
    cell->percentLabel->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->percentLabel);
    cell->progressView = std::make_shared<UICircleProgressView>();
    cell->progressView->setFrame({width - 40, 18, 24, 24});
    cell->progressView->setHidden(true);
    content.addSubview(cell->progressView);
    cell->transProgressView = std::make_shared<FBProgressView>(Rect(0, 57, width, 3));
    cell->transProgressView->setAutoresizingMask(kUploadCellFlexibleWidth);
    content.addSubview(cell->transProgressView);
    cell->awakeFromNib();
    return cell;
}

}  // namespace

CV_REGISTER_NIB("UploadListCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{uploadCellBuild("UploadListCell", 320, 175)};
});

CV_REGISTER_NIB("UploadListCell_iPad", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{uploadCellBuild("UploadListCell_iPad", 450, 180)};
});

UploadListCell::UploadListCell(std::string reuseIdentifier) : ShareFileCell(std::move(reuseIdentifier)) {}

UploadListCell::~UploadListCell() = default;

void UploadListCell::prepareForReuse() {
    ShareFileCell::prepareForReuse();
    if (selectButton) selectButton->setSelected(false);
}
