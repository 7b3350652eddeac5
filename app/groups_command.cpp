/*
 * Prints the signed-in user's groups, or their activity feed, as text for the host's command line.
 * The managers answer by notification, so a shared helper turns each request into a blocking call
 * that keeps the main run loop turning until the answer comes or time runs out. The command's
 * entry point checks the argument and the sign-in first, then hands over to one of two listings.
 */
#include "app/groups_command.h"

#include <iostream>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace host {
namespace {

// The limit holds for each request, not for a whole command: 30 groups whose member lists never
// arrive take 30 x 15 = 450 s after the group list itself.
constexpr double kAnswerSeconds = 15;

// Runs the request and waits for its notification; its userInfo, or none without an answer.
std::optional<platform::Dictionary> ask(const char* name, const std::function<void()>& request) {
    // Shared with the handler, so the slot stays alive for as long as the handler does, even once
    // this function has returned.
    auto heard = std::make_shared<std::optional<platform::Dictionary>>();
    // Observes before the request goes out, so that an answer posted during the call itself is not
    // missed.
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [heard](const platform::Notification& note) { *heard = note.userInfo; });
    request();
    platform::RunLoop::main().runUntil([heard] { return heard->has_value(); }, kAnswerSeconds);
    return *heard;
}

void listGroups() {
    auto& manager = GroupSpaceListManager::instance();
    const auto info = ask(NEWLISTGROUPSPACENOTIFICATION, [&manager] { manager.getListGroupSpacePageSize(false, 30, false); });
    if (!info) {
        std::cout << "groups: no answer\n";
        return;
    }
    const auto error = groupspace::errorOf(*info);
    // Code 0 counts as success. A failure is reported but does not end the listing: the count and
    // groups the answer yields still follow.
    if (error && error->code != 0) std::cout << "groups: failed (" << error->code << ")\n";
    const auto groups = GroupSpaceListManager::groupsOf(info->at(GROUPSPACELISTKEY));
    std::cout << groups.size() << " group(s)\n";
    const auto user = APIUtil::getUserInfo();
    for (const auto& group : groups) {
        // The list does not carry the user's role: the group's member list does.
        std::int64_t role = group->role;
        const std::int64_t id = group->groupSpaceId;
        // The answer only signals that the members can be read from the manager. Without it, or
        // without a member whose account equals the login name, the role from the list stays.
        if (ask(GETGROUPSPACEMEMBERLISTNOTIFICATION, [&manager, id] { manager.listGroupMember(id); }))
            if (const auto members = manager.getSpaceMembersWithGroupId(id); members && members->allGroupMember && user)
                for (const auto& member : *members->allGroupMember)
                    if (member->userAccount == user->loginName) role = member->role;
        std::cout << "  " << id << " #" << group->groupNumber.value_or("") << " " << group->groupName.value_or("")
                  << " role " << role << " hasNew " << group->hasNew << " groupStatus " << group->groupStatus << "\n";
    }
}

void listFeed() {
    const auto info = ask(GETALLGROUPSPACEINFONOTIFICATION,
                          [] { GroupSpaceListManager::instance().getGroupSpaceDynamic("", 0, 20); });
    if (!info) {
        std::cout << "groups feed: no answer\n";
        return;
    }
    const auto error = groupspace::errorOf(*info);
    if (error && error->code != 0) std::cout << "groups feed: failed (" << error->code << ")\n";
    const auto page = info->at(GROUPSPACEVALUE).asObject<CAResGroupSpaceFiles>();
    // A missing page or file list counts as 0. Entries of another type are counted too but skipped
    // below, so 3 entries with one such print "3 activities" and two lines.
    const std::size_t count = page && page->files ? page->files->size() : 0;
    std::cout << count << " activit" << (count == 1 ? "y" : "ies") << "\n";
    if (!page || !page->files) return;
    for (const auto& entry : *page->files) {
        const auto record = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(entry);
        if (!record) continue;
        std::cout << "  " << record->lastOpTime << " " << (record->user && record->user->account ? *record->user->account : "")
                  << " " << GroupSpaceUtil::getOpationTypes(static_cast<std::int32_t>(record->dynamicType)) << " "
                  << record->amount << " " << GroupSpaceUtil::getFileTypes(record->mediaType) << " in "
                  << GroupSpaceUtil::getBtnTitleWithItem(record->folderName, record->folderPath) << " (group "
                  << record->spaceId << ")\n";
    }
}

void groups(const std::string& argument) {
    // The host strips blanks before the argument but not after it, so "feed " with a trailing
    // space gets the usage line.
    if (argument != "" && argument != "feed") {
        std::cout << "usage: groups [feed]\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    if (argument == "feed")
        listFeed();
    else
        listGroups();
}

}  // namespace

Command groupsCommand() {
    return {"groups", groups};
}

}  // namespace host
