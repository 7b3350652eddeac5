// The photos page of the photo tab: a two-segment control over "个人照片" (the personal photo
// timeline) and "未知时间" (photos without a shoot time), and a thin tip bar inviting to the photo
// backup screen while automatic backup is off. PersonalPhotoViewController, the first page, embeds
// the day timeline and moves between it, the month calendar and the year overview. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "photos/calendar/PersonPhotoProtocol.h"
#include "shell/base/CloudBaseController.h"

class AlbumSortDayListWorkerViewController;
class AlbumSortMonthListViewController;
class AlbumSortYearListViewController;
class CLSegmentedItem;
class CLSegmentedViewController;
class NavigationRightTopProtocol;
struct KestoLayoutConstraint;

namespace platform::ui {
class Label;
}

class PhotoListViewController : public CloudBaseController, public ComponentViewCreater {
public:
    static constexpr double kTipHeight = 30;

    PhotoListViewController();
    ~PhotoListViewController() override;

    void viewDidLoad() override;
    void initItems();
    void jumpToPhotoBackup();
    void resizeView();
    std::shared_ptr<KestoLayoutConstraint> autoBackupTipViewHeightConstraint();
    std::shared_ptr<KestoLayoutConstraint> updateAutoBackupTipViewHeightConstraintWithHeight(std::int64_t height);
    std::shared_ptr<platform::ui::View> getLeftTopView() override;
    std::shared_ptr<platform::ui::View> getRightTopView() override;

    std::shared_ptr<platform::ui::View> controlView;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> autoBackupTipView;
    std::shared_ptr<platform::ui::Label> autoBackupTipLabel;
    std::shared_ptr<CLSegmentedViewController> segmentedViewController;
    std::vector<std::shared_ptr<CLSegmentedItem>> items;
    std::weak_ptr<platform::ui::ViewController> currentViewController;
    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;

private:
    std::shared_ptr<KestoLayoutConstraint> heightConstraint_;
    std::shared_ptr<void> autoBackupObserver_;
};

class PersonalPhotoViewController : public CloudBaseController, public ComponentViewCreater, public PersonPhotoProtocol {
public:
    PersonalPhotoViewController();
    ~PersonalPhotoViewController() override;

    void viewDidLoad() override;
    void initViewControllers();
    void toAlbumSortDayListCtrlWith(platform::Date date) override;
    void toAlbumSortMonthListCtrlWith(platform::Date date) override;
    void toAlbumSortYearListCtrlWith(platform::Date date) override;
    std::shared_ptr<platform::ui::View> getLeftTopView() override;
    std::shared_ptr<platform::ui::View> getRightTopView() override;

    std::shared_ptr<AlbumSortDayListWorkerViewController> albumSortDayListCtrl;
    std::shared_ptr<AlbumSortMonthListViewController> albumSortMonthListCtrl;
    std::shared_ptr<AlbumSortYearListViewController> albumSortYearListCtrl;
    std::weak_ptr<AlbumSortDayListWorkerViewController> curCtrl;
    std::weak_ptr<platform::ui::ViewController> currenControllerUnderNavi;
    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;
    std::function<void(bool)> selectionStateBlock;
};
