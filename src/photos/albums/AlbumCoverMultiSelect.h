// Selection mode on the album grid: the container row that lays one selection mark over each of
// the two album covers of a row, and the wrapper list worker that makes it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "photos/albums/MarkOverCoverSelect.h"

namespace platform::ui {
class ImageView;
class View;
}  // namespace platform::ui

class AlbumCoverMutilSelectBaseIconContainerCell : public MarkOverCoverContainerCell {
public:
    using MarkOverCoverContainerCell::MarkOverCoverContainerCell;

    void awakeFromNib() override;
    // Positions other than 0 and 1 are ignored.
    void resetSelect(bool selected, std::int64_t position) override;
    // The marks' actions: invert the position and report it.
    void clickSelect1st() { clickSelect(0); }
    void clickSelect2nd() { clickSelect(1); }
    std::int64_t slotCount() const override { return 2; }

    // Outlets.
    std::weak_ptr<platform::ui::View> selectContainer1st;
    std::weak_ptr<platform::ui::View> selectContainer2nd;
    std::weak_ptr<platform::ui::ImageView> selectImage1st;
    std::weak_ptr<platform::ui::ImageView> selectImage2nd;

    bool isSelected1st = false;
    bool isSelected2nd = false;

protected:
    std::shared_ptr<platform::ui::View> selectContainerAt(std::int64_t position) const override;

private:
    void clickSelect(std::int64_t position);
};

class AlbumCoverMultiSelectBaseIconListWorker : public MarkOverCoverIconListWorker {
public:
    using MarkOverCoverIconListWorker::MarkOverCoverIconListWorker;

protected:
    const char* containerNibName() const override { return "AlbumCoverMutilSelectBaseIconContainerCell"; }
};
