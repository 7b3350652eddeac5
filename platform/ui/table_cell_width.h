// Between the table view and its cells only: the width a cell made now starts at. A table sets it to
// its own width while it asks its data source for a cell, so that a new cell is filled once, at its
// row's width; elsewhere it is 0 and a cell starts at its default width. Main thread.
#pragma once

namespace platform::ui::table_cell_width {

double& forNewCells();

}  // namespace platform::ui::table_cell_width
