#include "files/browser/FileTitleCell.h"

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/ui/label.h"

CV_REGISTER_CLASS(FileTitleCell, "FileTitleCell", "UITableViewCell");

FileTitleCell::FileTitleCell(Style style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      fileImageView(std::make_shared<RemoteImageView>()),
      fileName(std::make_shared<platform::ui::Label>()) {}

FileTitleCell::~FileTitleCell() = default;
