// A signed-in user in a temporary sandbox, and library assets and albums made in memory, for the
// tests of the backup database and the data centre.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "account/UserManagerNotifications.h"
#include "backup/BackupDatabaseManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/notification_center.h"
#include "storage/Util.h"
#include "support/sandbox_fixture.h"

namespace backup_store_fixture {

inline void signIn(const std::string& loginName) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = loginName;
    APIUtil::setUserInfo(user);
}

// Sign-out as UserManager does it: the user record cleared, then the notification.
inline void signOut() {
    APIUtil::setUserInfo(nullptr);
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
}

inline std::string assetUrl(const std::string& id) { return "assets-library://asset/asset.JPG?id=" + id + "&ext=JPG"; }

inline BackupAsset makeAsset(const std::string& id) {
    auto asset = std::make_shared<platform::Asset>();
    asset->url = assetUrl(id);
    auto representation = std::make_shared<platform::AssetRepresentation>();
    representation->url = asset->url;
    representation->filename = "IMG_" + id + ".JPG";
    representation->uti = "public.jpeg";
    asset->defaultRepresentation = representation;
    return asset;
}

// An asset the library gives no URL.
inline BackupAsset makeAssetWithoutUrl() { return std::make_shared<platform::Asset>(); }

inline BackupAlbum makeAlbum(const std::string& id, const std::string& name, const std::string& query = "") {
    auto album = std::make_shared<platform::AssetsGroup>();
    album->persistentID = id;
    album->url = query.empty() ? "assets-library://group/?id=" + id : "assets-library://group/" + query;
    album->name = name;
    return album;
}

inline std::string storePathOf(const std::string& user) {
    return Util::appDataDirectory() + "/photoAutoBackup/" + user + "/store.sqlite";
}

// A statement run on the store file through a connection of the test's own; -1 when it fails.
inline int storeCount(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) count = sqlite3_column_int(stmt, 0);
            if (rc == SQLITE_DONE) count = 0;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

class SignedInFixture : public SandboxFixture {
protected:
    void SetUp() override { signIn("alice@example.com"); }
    void TearDown() override { signOut(); }
};

}  // namespace backup_store_fixture
