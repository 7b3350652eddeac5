// Files that other apps hand over by URL: a regular file outside the app's own data is queued for
// upload into the root folder; anything else is refused with its reason and queues nothing, while
// the URL still goes on to the sharing SDKs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "shell/AppDelegateServices.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "storage/Util.h"
#include "support/sandbox_fixture.h"

namespace {

// A device that keeps a folder of its own beside the app's (the emulator's data on this host).
class DeviceServices : public AppDelegateServices {
public:
    explicit DeviceServices(std::string folder) : folder_(std::move(folder)) {}
    std::vector<std::string> ownDataFolders() const override { return {folder_}; }

private:
    std::string folder_;
};

class HandedOverFileTest : public SandboxFixture {
protected:
    void SetUp() override {
        services_ = std::make_shared<DeviceServices>(home() + "/service");
        delegate_ = std::make_shared<CloudVeltoAppDelegate>(services_);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo";
        APIUtil::setUserInfo(user);
    }

    void TearDown() override { APIUtil::setUserInfo(nullptr); }

    // Opens the URL as another app does; the message of what became of the file.
    std::string open(const std::string& url) {
        services_->clearCalls();
        EXPECT_FALSE(delegate_->openURL(url, "com.other.app", {})) << url;
        return delegate_->handedOverFile();
    }

    bool queued() const {
        for (const auto& call : services_->calls())
            if (call.starts_with("UploadManager.UploadFile:")) return true;
        return false;
    }

    std::string write(const std::string& path, const std::string& content = "hello\n") {
        platform::fs::createDirectory(std::filesystem::path(path).parent_path().string());
        EXPECT_TRUE(platform::fs::writeAtomically(path, content)) << path;
        return path;
    }

    std::shared_ptr<AppDelegateServices> services_;
    std::shared_ptr<CloudVeltoAppDelegate> delegate_;
};

TEST_F(HandedOverFileTest, ARegularFileIsQueuedForTheRootFolderUnderItsName) {
    const std::string inbox = home() + "/Documents/Inbox";
    write(inbox + "/hello.txt");
    EXPECT_EQ(open("file://" + inbox + "/hello.txt"), "queued for upload: hello.txt");
    EXPECT_EQ(services_->calls(),
              (std::vector<std::string>{"UploadManager.UploadFile:file://" + inbox + "/hello.txt parentFolder:-11",
                                        "BNShareManager.handleOpenURL:"}));

    write(inbox + "/a b.txt");
    EXPECT_EQ(open("file://" + inbox + "/a%20b.txt"), "queued for upload: a b.txt");
    EXPECT_TRUE(queued());

    // Other URLs leave no word about a file.
    EXPECT_EQ(open("https://www.cloudvelto.example/"), "");
    EXPECT_FALSE(queued());
}

TEST_F(HandedOverFileTest, EverythingButAReadableRegularFileOutsideTheAppsDataIsRefused) {
    const std::string keychain = write(home() + "/.keychain/items.bin", "secret");
    const std::string preferences = write(platform::Sandbox::preferences() + "/app.plist");
    const std::string cache = write(platform::Sandbox::caches() + "/list.plist");
    const std::string appData = write(Util::appDataDirectory() + "/demo/upload/TaskInfo.xml");
    const std::string inbox = home() + "/Documents/Inbox";
    write(inbox + "/kept.txt");
    std::filesystem::create_symlink(keychain, inbox + "/link.bin");
    const std::string fifo = inbox + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        std::string url;
        std::string message;
    } cases[] = {
        {"file://" + keychain, "refused: the app's own data is not uploaded: " + keychain},
        {"file://" + preferences, "refused: the app's own data is not uploaded: " + preferences},
        {"file://" + cache, "refused: the app's own data is not uploaded: " + cache},
        {"file://" + appData, "refused: the app's own data is not uploaded: " + appData},
        {"file://" + platform::Sandbox::library(), "refused: the app's own data is not uploaded: " +
                                                       platform::Sandbox::library()},
        // Reached through a link or a way round.
        {"file://" + inbox + "/link.bin", "refused: the app's own data is not uploaded: " + inbox + "/link.bin"},
        {"file://" + inbox + "/../../Library/Preferences/app.plist",
         "refused: the app's own data is not uploaded: " + inbox + "/../../Library/Preferences/app.plist"},
        {"file:///dev/zero", "refused: not a regular file: /dev/zero"},
        {"file://" + inbox, "refused: not a regular file: " + inbox},
        {"file://" + fifo, "refused: not a regular file: " + fifo},
        {"file:///missing", "refused: no such file: /missing"},
        {"file://" + inbox + "/kept.txt/more", "refused: the file cannot be read: " + inbox + "/kept.txt/more"},
        {"file://" + inbox + "/kept.txt%00.jpg", "refused: not a file URL with an absolute path: file://" + inbox +
                                                     "/kept.txt%00.jpg"},
        {"file://%zz", "refused: not a file URL with an absolute path: file://%zz"},
        {"file://%FF", "refused: not a file URL with an absolute path: file://%FF"},
        {"file://localhost" + inbox + "/kept.txt",
         "refused: not a file URL with an absolute path: file://localhost" + inbox + "/kept.txt"},
        {"FILE://" + inbox + "/kept.txt", "refused: not a file URL with an absolute path: FILE://" + inbox + "/kept.txt"},
        {"file:", "refused: not a file URL with an absolute path: file:"},
        // A name with a line break could never be uploaded; it is echoed on one line.
        {"file://" + inbox + "/bad%0Aname.txt", "refused: the name holds a line break: " + inbox + "/bad\\nname.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.url), c.message) << c.url;
        EXPECT_FALSE(queued()) << c.url;
        // Routing goes on to the SDKs.
        EXPECT_FALSE(services_->calls().empty()) << c.url;
    }
}

// What a file is decides, not the name it is handed over under: another name (a hard link) of the
// app's own data or of the device's, in tmp too, is that data; files of the kernel's own file
// systems are no one's documents.
TEST_F(HandedOverFileTest, OtherNamesOfTheAppsDataAndPseudoFilesAreRefused) {
    const std::string inbox = home() + "/Documents/Inbox";
    const std::string keychain = write(home() + "/.keychain/items.bin", "secret");
    const std::string database = write(home() + "/service/cloud.db", "sessions");
    const std::string cards = write(platform::Sandbox::tmp() + "/recovery.temp", "BEGIN:VCARD");
    write(inbox + "/kept.txt");
    for (const auto& [target, name] : {std::pair{keychain, "items.bin"}, {database, "cloud.db"}, {cards, "cards.vcf"}})
        ASSERT_EQ(::link(target.c_str(), (inbox + "/" + name).c_str()), 0) << target;
    ASSERT_EQ(::link((inbox + "/kept.txt").c_str(), (inbox + "/kept-too.txt").c_str()), 0);
    const struct {
        std::string url;
        std::string message;
    } cases[] = {
        {"file://" + inbox + "/items.bin", "refused: the app's own data is not uploaded: " + inbox + "/items.bin"},
        {"file://" + inbox + "/cloud.db", "refused: the app's own data is not uploaded: " + inbox + "/cloud.db"},
        {"file://" + inbox + "/cards.vcf", "refused: the app's own data is not uploaded: " + inbox + "/cards.vcf"},
        {"file://" + database, "refused: the app's own data is not uploaded: " + database},
        {"file:///proc/self/environ", "refused: not a regular file: /proc/self/environ"},
        {"file:///sys/devices/system/cpu/online",
         "refused: not a regular file: /sys/devices/system/cpu/online"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.url), c.message) << c.url;
        EXPECT_FALSE(queued()) << c.url;
    }
    // A user's file with two names of its own is still the user's.
    EXPECT_EQ(open("file://" + inbox + "/kept-too.txt"), "queued for upload: kept-too.txt");
    EXPECT_TRUE(queued());
}

TEST_F(HandedOverFileTest, NothingIsQueuedWhileNobodyIsSignedIn) {
    const std::string inbox = home() + "/Documents/Inbox";
    write(inbox + "/hello.txt");
    APIUtil::setUserInfo(nullptr);
    EXPECT_EQ(open("file://" + inbox + "/hello.txt"), "refused: sign in first: nobody is signed in");
    EXPECT_FALSE(queued());
}

}  // namespace
