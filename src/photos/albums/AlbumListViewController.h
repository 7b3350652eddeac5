// The albums page of the photo tab: the user's cloud albums two to a row, loaded in pages of 30
// from the album service, refreshed on pull-down, further pages at the end of the list, a
// new-album button in the tab's right-top area and in the empty state, and a tapped album opened
// in its detail screen. Each later appearance redraws from the service's albums in memory without
// a request. Main thread only; service answers are moved to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "photos/albums/AlbumCoverList.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/timeline/DateImageListWorkerViewController.h"

class NavigationRightTopProtocol;

class AlbumListViewController : public AlbumStateViewController, public AlbumCoverListWorkerProtocol {
public:
    // The tool button tag that starts the new-album flow.
    static constexpr std::int64_t kNewAlbumTag = 19;
    // Makes the detail screen of an album; installed by the album detail screens.
    using AlbumDetailFactory =
        std::function<std::shared_ptr<platform::ui::ViewController>(const std::shared_ptr<CARespAlbumInfo>&)>;
    static void setAlbumDetailFactory(AlbumDetailFactory factory);

    AlbumListViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual std::shared_ptr<PhotoAlbumManager> currentPhotoAlbumManager();
    std::shared_ptr<DateImageListWorker> createDateImageListWorker() override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    // The new-album button in the right-top area.
    std::shared_ptr<platform::ui::View> getRightTopView() override;
    std::optional<platform::Color> refreshHeaderBackgroudColor() override { return platform::Color::rgb(244, 245, 247); }

    void reloadFolder(bool refresh) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void processLoadAlbumCoverResponse(const std::optional<AlbumList>& page, const std::optional<AlbumList>& all,
                                       const std::optional<CloudAPIError>& error, bool loadMore);
    void requestData(bool, bool, std::int64_t, std::int64_t) override {}
    bool loadListRecursive() override { return false; }
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) override {}

    void createFolder() override;
    void didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album) override;

    std::string stateEmptyTip() override { return "您的Aurin云中没有相册，快来创建吧！"; }
    std::string stateEmptyBtnTitle() override { return "创建相册"; }
    void stateEmtpyBtnCallback() override { createFolder(); }

    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;
    std::int64_t currentAlbumPage = 1;
    std::shared_ptr<platform::ui::Button> topToolBtn;

protected:
    // The body of viewWillAppear, run through the usage hooks.
    virtual void albumListWillAppear(bool animated);
    virtual void openAlbum(const std::shared_ptr<CARespAlbumInfo>& album);
    void handleAlbumPage(const std::optional<AlbumList>& page, const std::optional<AlbumList>& all,
                         const std::optional<CloudAPIError>& error, bool fullLoad);

private:
    std::shared_ptr<platform::ui::View> rightTopView_;
};
