// The task row of the transfer lists: the file row with the task's state text, state icon, a thin
// progress bar and a per-cent label, from the layouts "UploadListCell" and "UploadListCell_iPad".
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "files/browser/ShareFileCell.h"

class FBProgressView;

class UploadListCell : public ShareFileCell {
public:
    explicit UploadListCell(std::string reuseIdentifier = "UploadListCell");
    ~UploadListCell() override;

    void prepareForReuse() override;

    LabelPtr stateLabel;
    std::shared_ptr<FBProgressView> transProgressView;
    std::shared_ptr<platform::ui::ImageView> stateImg;
    LabelPtr percentLabel;
};
