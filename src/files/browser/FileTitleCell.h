// The row of one file inside a group-space activity record (reuse identifier "FileTitleCell"): the
// file's icon or thumbnail and its name, filled by the activity screens.
#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

class RemoteImageView;

namespace platform::ui {
class Label;
}

class FileTitleCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "FileTitleCell";

    explicit FileTitleCell(Style style = Style::Default, std::string reuseIdentifier = kIdentifier);
    ~FileTitleCell() override;

    std::shared_ptr<RemoteImageView> fileImageView;
    std::shared_ptr<platform::ui::Label> fileName;
};
