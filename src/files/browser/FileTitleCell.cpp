/*
 * Builds a row from an icon and a name label; it sets neither image nor text, so its user fills
 * both.
 */
#include "files/browser/FileTitleCell.h"

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/ui/label.h"

CV_REGISTER_CLASS(FileTitleCell, "FileTitleCell", "UITableViewCell");

namespace {

constexpr unsigned kFileTitleCellFlexibleWidth = 2;

}  // namespace

// The icon at the left of the row and the name beside it.
FileTitleCell::FileTitleCell(Style style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      fileImageView(std::make_shared<RemoteImageView>(platform::Rect(10, 5, 30, 30))),
      fileName(std::make_shared<platform::ui::Label>(platform::Rect(50, 5, 260, 30))) {
    // The label starts at 50, ten past the icon's right edge, and alone takes up changes in row
    // width.
    fileName->setAutoresizingMask(kFileTitleCellFlexibleWidth);
    contentView()->addSubview(fileImageView);
    contentView()->addSubview(fileName);
}

FileTitleCell::~FileTitleCell() = default;
