// The photo uploader of the older group file list on tablets: a process-wide uploader of its own,
// apart from PickImageUpload's, whose picker is laid out for group uploads
// ("SpaceUIMutilImagePicker").
#pragma once

#include "backup/screens/PickImageUpload.h"

class Space_PickImageUpload : public PickImageUpload {
public:
    // Made on first use (once, whatever thread asks); never destroyed.
    static Space_PickImageUpload& instance();

    Space_PickImageUpload(const Space_PickImageUpload&) = delete;
    Space_PickImageUpload& operator=(const Space_PickImageUpload&) = delete;

protected:
    Space_PickImageUpload() = default;
    std::string pickerNibName() const override { return "SpaceUIMutilImagePicker"; }
};
