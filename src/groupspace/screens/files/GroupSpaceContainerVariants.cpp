/*
 * Sets up group containers for two starting points and gives the file browsers their makers of
 * group screens. A message supplies nothing but a group id, so that container asks for the group's
 * information when the cache has none, and the answering notification names the screen and builds
 * its segments. A newly created group arrives as a full record, from which its container is
 * constructed directly. installHandOffs adds the makers to the installed hand-off table, so a
 * browser can open these screens through that table.
 */
#include "groupspace/screens/files/GroupSpaceContainerVariants.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "groupspace/screens/list/GroupSpaceSegmentidControl.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(MessageGroupSpaceFileManageController, "MessageGroupSpaceFileManageController",
                  "GroupSpaceFileManageController");
CV_REGISTER_CLASS(NewSpaceFileManageController, "NewSpaceFileManageController", "GroupSpaceFileManageController");

std::shared_ptr<MessageGroupSpaceFileManageController> MessageGroupSpaceFileManageController::initWithGroupSpaceIdMade(
    std::int64_t groupSpaceId) {
    auto container = std::make_shared<MessageGroupSpaceFileManageController>();
    container->initWithGroupSpaceId(groupSpaceId);
    return container;
}

// The message carries no name or number, so the segment control gets whatever groupSpaceName and
// groupNumber hold at this moment.
void MessageGroupSpaceFileManageController::initWithGroupSpaceId(std::int64_t id) {
    groupSpaceId = id;
    spaceSegmetCtrl = std::make_shared<GroupSpaceSegmentidControl>(0, id, groupSpaceName, groupNumber);
}

void MessageGroupSpaceFileManageController::getGroupSpaceInfo() {
    // With a cached group no request leaves from here; updateTitle can then take the name from the
    // cache. After a request the answer arrives in newGroupSpaceInfoRecode.
    if (!GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId))
        GroupSpaceListManager::instance().NewGroupSpaceInfoGroupNumber(groupSpaceId, "");
}

void MessageGroupSpaceFileManageController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        // The queued call copies the note and holds the screen weakly, so an answer that arrives
        // after the screen is gone is dropped.
        const std::weak_ptr<MessageGroupSpaceFileManageController> weak =
            std::static_pointer_cast<MessageGroupSpaceFileManageController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
        return;
    }
    // Answers for other groups reach this observer too and must not rename this screen. The check
    // comes after the thread hop, so groupSpaceId is read on the main thread.
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    // A missing error and a code of 0 both mean success. On failure the return skips
    // initSegmentControl as well as the title.
    if (error && error->code != 0) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "获取群信息失败", 1.0, "center");
        return;
    }
    if (const auto record = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>())
        setTitle(record->groupName.value_or(""));
    // Runs for a successful answer even when it carries no record; the title is then left as it
    // was.
    initSegmentControl();
}

void MessageGroupSpaceFileManageController::updateTitle() {
    const auto cached = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId);
    const std::string name = cached ? cached->groupName.value_or("") : std::string();
    if (!name.empty()) setTitle(name);
}

std::shared_ptr<NewSpaceFileManageController> NewSpaceFileManageController::initWithListSpaceInfo(
    const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
    // The hand-off below passes this null on, so its caller has to check the result.
    if (!record) return nullptr;
    auto container = std::make_shared<NewSpaceFileManageController>(
        record->folderId, record->groupSpaceId, record->groupName.value_or(""), record->groupNumber.value_or(""));
    container->listSpaceInf = record;
    return container;
}

void GroupSpaceContainerScreens::installHandOffs() {
    // Starts from the table already installed and replaces four entries, so makers set elsewhere
    // survive the install at the end.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.newSpaceFileManage = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> space) {
        return std::static_pointer_cast<platform::ui::ViewController>(NewSpaceFileManageController::initWithListSpaceInfo(space));
    };
    handOffs.createSpaceSelectMember = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> space) {
        return std::static_pointer_cast<platform::ui::ViewController>(
            CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(std::move(space)));
    };
    handOffs.createGroupSpaceOfFolder = [](std::shared_ptr<CARespFile> folder) {
        auto create = std::make_shared<CreateGroupSpaceViewController_iPad>();
        create->setResFile(std::move(folder));
        create->txtCanEdit = false;
        return std::static_pointer_cast<platform::ui::ViewController>(create);
    };
    handOffs.groupSpaceSettings = [](std::int64_t groupSpaceId, std::string name) {
        auto settings = std::make_shared<NewSetGroupSpaceViewController>();
        settings->setGroupSpaceId(groupSpaceId);
        settings->setGSpaceName(std::move(name));
        return std::static_pointer_cast<platform::ui::ViewController>(settings);
    };
    FileListHandOffs::install(std::move(handOffs));
}
