/*
 * Registers the row's layout as code under its nib name, so that instantiating the nib yields a
 * cell whose button already calls clickOP. A tap travels from the button to clickOP and on to
 * whichever block was last stored in the cell; the row itself knows nothing of the operation it
 * stands for.
 */
#include "files/oper/FileOpCell.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(FileOpCell, "FileOpCell", "UITableViewCell");

using platform::Rect;

namespace {

constexpr double kFileOpCellWidth = 300;
constexpr double kFileOpCellHeight = 45;

}  // namespace

// The operation's button filling the row and a thin line along its bottom.
CV_REGISTER_NIB("FileOpCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<FileOpCell>();
    cell->setFrame({0, 0, kFileOpCellWidth, kFileOpCellHeight});
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    const auto& content = cell->contentView();
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, content->bounds());
    button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    button->setTitleColor(platform::Color::rgb(51, 51, 51));
    button->titleLabel()->setFont(platform::Font::system(16));
    // The action holds the cell weakly: the cell keeps the button alive through its content view,
    // so a strong capture would close a cycle and neither would be freed.
    const std::weak_ptr<FileOpCell> weak = cell;
    button->addAction("clickOP", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto owner = weak.lock()) owner->clickOP();
                      });
    content->addSubview(button);
    // Starts at 45 - 0.5 = 44.5, so the line ends exactly at the row's bottom edge; the flexible
    // top margin keeps it there when the row's height changes.
    auto line = std::make_shared<platform::ui::View>(Rect(0, kFileOpCellHeight - 0.5, kFileOpCellWidth, 0.5));
    line->setBackgroundColor(platform::Color::rgb(224, 224, 224));
    line->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    content->addSubview(line);
    cell->opButton = button;
    cell->bottomLine = line;
    return platform::ui::Nib::Objects{cell};
});

FileOpCell::FileOpCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

FileOpCell::~FileOpCell() = default;

std::shared_ptr<FileOpCell> FileOpCell::loadFromNib() { return platform::ui::Nib::instantiate<FileOpCell>(kIdentifier); }

void FileOpCell::clickOP() {
    // Calling an empty std::function throws, hence the test for rows without a block.
    if (onOpClick) onOpClick();
}
