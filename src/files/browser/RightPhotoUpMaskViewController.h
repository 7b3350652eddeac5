// The right-hand photo upload menu: the rows of the right tool menu turned into take a photo,
// upload photos and (unless only photos are wanted) upload videos, in consecutive rows. A choice
// goes to the delegate, which also hides the menu. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/base/RightMaskViewController.h"

class RightPhotoUpMaskViewDelegate {
public:
    virtual ~RightPhotoUpMaskViewDelegate() = default;
    // 1 take a photo, 2 upload photos, 3 upload videos; 0 none.
    virtual void PhotoUpType(std::int32_t type) = 0;
};

class RightPhotoUpMaskViewController : public RightMaskViewController {
public:
    // The view is not loaded yet, so that uploadPhotoOnly can still be set.
    static std::shared_ptr<RightPhotoUpMaskViewController> initRightMaskView();

    void viewDidLoad() override;
    // Sends the choice of the row's button (by its tag) to the delegate.
    void buttonClick(platform::ui::Button& button);

    std::shared_ptr<RightPhotoUpMaskViewDelegate> photoUpDelegate() const { return photoUpDelegate_.lock(); }
    void setPhotoUpDelegate(const std::shared_ptr<RightPhotoUpMaskViewDelegate>& delegate) { photoUpDelegate_ = delegate; }
    bool uploadPhotoOnly() const { return uploadPhotoOnly_; }
    void setUploadPhotoOnly(bool only) { uploadPhotoOnly_ = only; }

private:
    std::weak_ptr<RightPhotoUpMaskViewDelegate> photoUpDelegate_;
    bool uploadPhotoOnly_ = false;
};
