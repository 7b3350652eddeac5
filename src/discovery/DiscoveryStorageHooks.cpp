/*
 * Connects the file helper's share announcer to the message centre, passing on only the message
 * type and leaving the other arguments empty.
 */
#include "discovery/DiscoveryStorageHooks.h"

#include "discovery/MsgManagerCenter.h"
#include "storage/FileSystemHelper.h"

void installDiscoveryStorageHooks() {
    FileSystemHelper::setNewReceivedShareAnnouncer([](std::int64_t msgType) {
        MsgManagerCenter::instance().addMessageWithMsgType(msgType, {}, {}, nullptr, {}, std::nullopt, [] {});
    });
}

void removeDiscoveryStorageHooks() { FileSystemHelper::setNewReceivedShareAnnouncer(nullptr); }
