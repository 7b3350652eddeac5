#include "app/row_command.h"
#include "app/screen_commands.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

namespace host {
namespace {

// The cells of the visible rows showing the text, as a person counts them (in reading order: a
// table may hold its cells in another order).
std::vector<std::shared_ptr<platform::ui::TableViewCell>> rowCellsShowing(platform::ui::UIDriver& ui, const std::string& text) {
    std::vector<std::shared_ptr<platform::ui::View>> cells;
    for (const auto& view : ui.views(text))
        for (auto at = view; at; at = at->superview())
            if (std::dynamic_pointer_cast<platform::ui::TableViewCell>(at)) {
                if (std::find(cells.begin(), cells.end(), at) == cells.end()) cells.push_back(at);
                break;
            }
    inReadingOrder(cells);
    std::vector<std::shared_ptr<platform::ui::TableViewCell>> rows;
    for (const auto& cell : cells) rows.push_back(std::static_pointer_cast<platform::ui::TableViewCell>(cell));
    return rows;
}

void row(const std::string& argument) {
    static platform::ui::UIDriver ui;
    // The text as short as it can be, so that a trailing "#N" counts as the index.
    static const std::regex form("(.*?\\S)(?:\\s+#(\\d+))?");
    std::smatch match;
    if (!std::regex_match(argument, match, form)) {
        std::cout << "usage: row TEXT [#N]\n";
        return;
    }
    const auto cells = rowCellsShowing(ui, match[1].str());
    const std::size_t index = match[2].matched ? std::stoul(match[2].str()) : 1;
    if (index < 1 || index > cells.size()) {
        std::cout << "no row ";
        if (match[2].matched) std::cout << '#' << match[2].str() << ' ';
        std::cout << "shows \"" << match[1].str() << "\"\n";
        return;
    }
    auto& cell = *cells[index - 1];
    notePersonActedOn(cell);
    const std::string line = ui.outlineLine(cell);
    try {
        ui.tapAt(cell, {4, cell.bounds().height() / 2});
        std::cout << "tapped row: " << line << "\n";
    } catch (const std::exception& error) {
        std::cout << "nothing done: " << error.what() << "\n";
    }
}

}  // namespace

Command rowCommand() {
    return {"row", row};
}

}  // namespace host
