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

// Select button, icon, name over size and state; the per-cent where the state stands (a row shows a
// per-cent only in the states that have no state text); at the right the state icon or the round
// progress, and the single-select button that opens the row's operations (off until a list turns it
// on); the thin progress view at the bottom. `width` is the row's width.
std::shared_ptr<UploadListCell> uploadCellBuild(const std::string& identifier, double width) {
    constexpr double kRight = 40;        // the single-select button
    constexpr double kProgress = 32;     // the state icon and the round progress, left of it
    constexpr double kTexts = 70;        // the state or the per-cent, right-aligned left of those
    const double textsRight = width - kRight - kProgress;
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
    cell->nameLabel = uploadCellLabel({90, cell->oriNameLabelTop, textsRight - 4 - 90, 18}, 13, Color::rgb(51, 51, 51));
    cell->nameLabel->setAutoresizingMask(kUploadCellFlexibleWidth);
    content.addSubview(cell->nameLabel);
    cell->fileSizeLabel = uploadCellLabel({90, 33, textsRight - kTexts - 4 - 90, 18}, 12, Color::rgb(153, 153, 153));
    cell->fileSizeLabel->setAutoresizingMask(kUploadCellFlexibleWidth);
    content.addSubview(cell->fileSizeLabel);
    cell->stateLabel = uploadCellLabel({textsRight - kTexts, 33, kTexts, 18}, 12, Color::rgb(81, 170, 244));
    cell->stateLabel->setTextAlignment(platform::TextAlignment::Right);
    cell->stateLabel->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->stateLabel);
    cell->percentLabel = uploadCellLabel({textsRight - kTexts, 33, kTexts, 18}, 12, Color::rgb(153, 153, 153));
    cell->percentLabel->setTextAlignment(platform::TextAlignment::Right);
    cell->percentLabel->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->percentLabel);
    cell->stateImg = std::make_shared<platform::ui::ImageView>();
    cell->stateImg->setFrame({textsRight + 6, 20, 20, 20});
    cell->stateImg->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->stateImg);
    cell->progressView = std::make_shared<UICircleProgressView>();
    cell->progressView->setFrame({textsRight + 4, 18, 24, 24});
    cell->progressView->setHidden(true);
    cell->progressView->setAutoresizingMask(kUploadCellFlexibleLeft);
    content.addSubview(cell->progressView);
    cell->addSingleSelectButton({width - kRight, 10, kRight, 40}, kUploadCellFlexibleLeft);
    cell->transProgressView = std::make_shared<FBProgressView>(Rect(0, 57, width, 3));
    cell->transProgressView->setAutoresizingMask(kUploadCellFlexibleWidth);
    content.addSubview(cell->transProgressView);
    cell->awakeFromNib();
    return cell;
}

}  // namespace

CV_REGISTER_NIB("UploadListCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{uploadCellBuild("UploadListCell", 320)};
});

CV_REGISTER_NIB("UploadListCell_iPad", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{uploadCellBuild("UploadListCell_iPad", 450)};
});

UploadListCell::UploadListCell(std::string reuseIdentifier) : ShareFileCell(std::move(reuseIdentifier)) {}

UploadListCell::~UploadListCell() = default;

void UploadListCell::prepareForReuse() {
    ShareFileCell::prepareForReuse();
    if (selectButton) selectButton->setSelected(false);
}
