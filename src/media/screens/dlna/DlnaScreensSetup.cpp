/*
 * Fills three entries of the shared FileListHandOffs table with functions that build the DLNA
 * screens, so a caller of the table gets a plain ViewController and needs no DLNA type. Two
 * entries take files, a current index and a weak delegate for the device pick; the third unpacks
 * the same kind of data from a dictionary. installDlnaScreens has to run before those entries are
 * used.
 */
#include "CloudAPI/Classes/CARespFile.h"
#include "DlnaScreens.h"
#include "files/browser/FileListWorkerViewController.h"

namespace {

// Hands the full-screen list's picks to an opener that speaks CADlnaDeviceDelegate.
class SearchListPickForwarder : public DlnaDevicesSearchProtocal {
public:
    explicit SearchListPickForwarder(std::weak_ptr<CADlnaDeviceDelegate> target) : target_(std::move(target)) {}
    bool implementsDlnaDeviceSelectedRes() const override { return true; }
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override {
        // A pick that arrives after the opener is gone is dropped.
        if (const auto target = target_.lock()) target->DlnaDeviceSelectedRes(result);
    }

private:
    std::weak_ptr<CADlnaDeviceDelegate> target_;
};

}  // namespace

void installDlnaScreens() {
    // Starts from the installed set, so entries other than these three are carried over when it is
    // put back.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.dlnaDevicePicker = [](HandOffFiles files, std::int64_t curIndex, std::weak_ptr<CADlnaDeviceDelegate> delegate) {
        auto picker = std::make_shared<DlnaDeviceViewController>();
        picker->initDlnaDataSource(std::move(files), curIndex);
        picker->delegate = std::move(delegate);
        return std::static_pointer_cast<platform::ui::ViewController>(picker);
    };
    handOffs.dlnaSearchList = [](HandOffFiles files, std::int64_t curIndex, std::weak_ptr<CADlnaDeviceDelegate> delegate) {
        auto forwarder = std::make_shared<SearchListPickForwarder>(std::move(delegate));
        auto screen = DlnaDeviceSearchListViewController::initDlnaDataSource(std::move(files), curIndex, forwarder);
        // The forwarder is otherwise only a local here; this member keeps it alive as long as the
        // screen.
        screen->ownedDelegate = std::move(forwarder);
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    handOffs.dlnaControlScreen = [](const platform::Dictionary& selection, bool photos) {
        HandOffFiles files;
        // A value that is not an array leaves the list empty, and items that are not CARespFile
        // are skipped.
        if (const auto* array = selection.at("DLNADATASOURCE").asArray())
            for (const auto& item : *array)
                if (auto file = item.asObject<CARespFile>()) files.push_back(std::move(file));
        const auto index = selection.at("DLNACURINDEX").toInt();
        auto controller = selection.at("DLNAMEDIACTR").asObject<DLNAMediaController>();
        std::shared_ptr<platform::ui::ViewController> screen;
        if (photos) screen = std::make_shared<PhotoDlnaCtrViewController>(std::move(files), index, std::move(controller));
        else screen = std::make_shared<MediaDlnaCtrViewController>(std::move(files), index, std::move(controller));
        return screen;
    };
    FileListHandOffs::install(std::move(handOffs));
}
