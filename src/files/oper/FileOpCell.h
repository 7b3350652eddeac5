// One row of the pop-up list of file operations (layout and reuse identifier "FileOpCell"): the
// operation's button and the separator under it; a tap on the button runs the row's block.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class Button;
}

class FileOpCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "FileOpCell";

    explicit FileOpCell(std::string reuseIdentifier = kIdentifier);
    ~FileOpCell() override;
    // A cell from the layout, its button wired to clickOP.
    static std::shared_ptr<FileOpCell> loadFromNib();

    // Replaces the block a tap runs.
    void setOperBlock(std::function<void()> block) { onOpClick = std::move(block); }
    // Runs the block when one is set; nothing otherwise.
    void clickOP();

    std::weak_ptr<platform::ui::Button> opButton;
    std::weak_ptr<platform::ui::View> bottomLine;
    std::function<void()> onOpClick;
};
