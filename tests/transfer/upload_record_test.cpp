// The asset input stream and the uploaded-photo record.
#include <gtest/gtest.h>

#include <future>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "transfer/engine/ALAssetInputStream.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "transfer_fixture.h"

namespace transfertest {
namespace {

class UploadRecordTest : public EmulatorFixture {
protected:
    void SetUp() override {
        EmulatorFixture::SetUp();
        folder = home() + "/Photos";
        ASSERT_TRUE(platform::fs::createDirectory(folder));
        platform::Data bytes(5000);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
        ASSERT_TRUE(platform::fs::writeAtomically(folder + "/a.png", bytes));
        content = bytes;
        photo = platform::PhotoLibrary(folder).groups().front()->assets.front();
        UploadStateInfoCenter::instance().clearUserData();
        UploadStateInfoCenter::instance().initUserData();
    }
    void TearDown() override {
        UploadStateInfoCenter::instance().clearUserData();
        checked();   // lets the queue finish before the sandbox goes
        EmulatorFixture::TearDown();
    }

    // Records the photo as uploaded, then puts a folder where its map's file goes, so that the
    // map's next write is refused; that file's path.
    std::string recordWithTheWriteRefused() {
        UploadStateInfoCenter::instance().setFinishUploadAssetUrl(photo->url, 9, std::string("cccc"));
        EXPECT_TRUE(checked());
        const std::string refused = Util::currentUserAppDataDirectory() + "/uploadedCache/uploadedList.plist";
        EXPECT_TRUE(platform::fs::createDirectory(refused + "/in-the-way"));
        return refused;
    }

    bool checked() {
        const testsupport::Handoff<bool> answer;
        UploadStateInfoCenter::instance().checkAssetUrl(photo->url, [&, answer](bool uploaded) { answer.set(uploaded); });
        return answer.get();
    }

    std::string folder;
    platform::Data content;
    std::shared_ptr<const platform::Asset> photo;
};

// A task whose state the test sets as the queue does.
class StatedUpload : public UploadObject {
public:
    using UploadObject::setState;
};

TEST(UploadProgressTest, AFinishedTaskIsWholeEvenForAnEmptyFile) {
    const auto empty = std::make_shared<StatedUpload>();
    EXPECT_EQ(empty->getUploadProgress(), 0.0f);   // not started
    empty->setState(UploadObject::Finished);
    EXPECT_EQ(empty->getUploadProgress(), 1.0f);
    EXPECT_EQ(empty->current(), 0);
}

TEST_F(UploadRecordTest, AssetStreamReadsFromTheOffsetProperty) {
    ALAssetInputStream stream(photo);
    EXPECT_EQ(stream.streamStatus(), platform::InputStream::NotOpen);
    stream.open();
    EXPECT_EQ(stream.streamStatus(), platform::InputStream::Open);
    EXPECT_TRUE(stream.setProperty(platform::Value(1000), platform::kStreamFileCurrentOffsetKey));
    std::uint8_t buffer[10];
    ASSERT_EQ(stream.read(buffer), 10);
    EXPECT_TRUE(std::equal(buffer, buffer + 10, content.begin() + 1000));
    EXPECT_EQ(stream.current(), 1010);
    EXPECT_EQ(stream.propertyForKey(platform::kStreamFileCurrentOffsetKey).toInt(), 1010);

    EXPECT_FALSE(stream.setProperty(platform::Value("20"), platform::kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(platform::Value(20), "other"));
    EXPECT_EQ(stream.current(), 1010);
    EXPECT_TRUE(stream.setProperty(platform::Value(5000), platform::kStreamFileCurrentOffsetKey));
    EXPECT_EQ(stream.read(buffer), 0);
    stream.close();
    EXPECT_EQ(stream.streamStatus(), platform::InputStream::Closed);
}

TEST_F(UploadRecordTest, KeepsTheFirstMd5AndSkipsFileIdZero) {
    auto& center = UploadStateInfoCenter::instance();
    center.setFinishUploadAssetUrl(photo->url, 0, std::string("aaaa"));
    center.setFinishUploadAssetUrl(photo->url, 7, std::string("bbbb"));
    EXPECT_TRUE(checked());
    // The maps reach their files once the write delay has passed: one write for both records.
    const std::string directory = Util::currentUserAppDataDirectory() + "/uploadedCache";
    EXPECT_FALSE(platform::fs::exists(directory + "/uploadedList.plist"));
    advanceAndRun(UploadStateInfoCenter::kWriteDelay);
    checked();
    EXPECT_TRUE(platform::fs::exists(directory + "/uploadedList.plist"));
    EXPECT_TRUE(platform::fs::exists(directory + "/md5AssetUrlList.plist"));
    EXPECT_FALSE(platform::fs::exists(directory + "/fileIdMd5List.plist"));

    auto file = std::make_shared<CARespFile>();
    file->md5 = "aaaa";
    file->fileId = 3;
    const testsupport::Handoff<std::pair<platform::Dictionary, platform::Dictionary>> answer;
    center.getAssetUrlDictionary({file}, [&, answer](platform::Dictionary byMd5, platform::Dictionary byId) {
        answer.set({std::move(byMd5), std::move(byId)});
    });
    const auto [byMd5, byId] = answer.get();
    EXPECT_EQ(byMd5.at("aaaa").toText(), photo->url);
    EXPECT_EQ(byMd5.at("bbbb").isNull(), true);   // the second MD5 was not kept
    EXPECT_EQ(byId.at("3").toText(), photo->url);

    // The maps come back from the files at the next sign-in.
    center.clearUserData();
    EXPECT_FALSE(checked());
    center.initUserData();
    EXPECT_TRUE(checked());
}

// Records written over several rounds (the first archives each map, later ones append to its
// journal) all come back at the next sign-in, in all three maps.
TEST_F(UploadRecordTest, EveryRecordComesBackAtTheNextSignIn) {
    auto& center = UploadStateInfoCenter::instance();
    const auto urlOf = [](int i) { return "assets-library://asset/asset.JPG?id=photo-" + std::to_string(i) + "&ext=JPG"; };
    constexpr int kRounds = 4, kPerRound = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = round * kPerRound; i < (round + 1) * kPerRound; ++i)
            center.setFinishUploadAssetUrl(urlOf(i), 100 + i, "md5-" + std::to_string(i));
        checked();
        advanceAndRun(UploadStateInfoCenter::kWriteDelay);
        checked();
    }
    const std::string directory = Util::currentUserAppDataDirectory() + "/uploadedCache";
    EXPECT_TRUE(platform::fs::exists(directory + "/uploadedList.plist.journal"));

    center.clearUserData();
    center.initUserData();
    CAFileList files;
    for (int i = 0; i < kRounds * kPerRound; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = 100 + i;   // no MD5: found through the file id
        files.push_back(file);
    }
    const testsupport::Handoff<std::pair<platform::Dictionary, platform::Dictionary>> answer;
    center.getAssetUrlDictionary(files, [&, answer](platform::Dictionary byMd5, platform::Dictionary byId) {
        answer.set({std::move(byMd5), std::move(byId)});
    });
    const auto [byMd5, byId] = answer.get();
    EXPECT_EQ(byId.size(), static_cast<std::size_t>(kRounds * kPerRound));
    for (int i = 0; i < kRounds * kPerRound; ++i) {
        EXPECT_EQ(byMd5.at("md5-" + std::to_string(i)).toText(), urlOf(i)) << i;
        EXPECT_EQ(byId.at(std::to_string(100 + i)).toText(), urlOf(i)) << i;
        const testsupport::Handoff<bool> uploaded;
        center.checkAssetUrl(urlOf(i), [&, uploaded](bool known) { uploaded.set(known); });
        EXPECT_TRUE(uploaded.get()) << i;
    }
}

// A record made after the last timed write is not lost: it is written when the user signs out, and
// when the app enters the background (where it may be ended without notice).
TEST_F(UploadRecordTest, ARecordNotYetWrittenIsWrittenAtSignOut) {
    auto& center = UploadStateInfoCenter::instance();
    center.setFinishUploadAssetUrl(photo->url, 9, std::string("cccc"));
    EXPECT_TRUE(checked());
    center.clearUserData();
    center.initUserData();
    EXPECT_TRUE(checked()) << "read back from the files written at sign-out";
}

TEST_F(UploadRecordTest, ARecordNotYetWrittenIsWrittenWhenTheAppEntersTheBackground) {
    auto& center = UploadStateInfoCenter::instance();
    center.setFinishUploadAssetUrl(photo->url, 9, std::string("cccc"));
    EXPECT_TRUE(checked());
    const std::string directory = Util::currentUserAppDataDirectory() + "/uploadedCache";
    ASSERT_FALSE(platform::fs::exists(directory + "/fileIdMd5List.plist"));
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationDidEnterBackgroundNotification);
    checked();
    for (const char* name : {"uploadedList.plist", "md5AssetUrlList.plist", "fileIdMd5List.plist"})
        EXPECT_TRUE(platform::fs::exists(directory + "/" + name)) << name;
}

// The process ends once the app is told it terminates: a record not yet written is in the files
// when the observers have returned.
TEST_F(UploadRecordTest, ARecordNotYetWrittenIsWrittenBeforeTheAppEnds) {
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(photo->url, 9, std::string("cccc"));
    EXPECT_TRUE(checked());
    const std::string directory = Util::currentUserAppDataDirectory() + "/uploadedCache";
    ASSERT_FALSE(platform::fs::exists(directory + "/fileIdMd5List.plist"));
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    for (const char* name : {"uploadedList.plist", "md5AssetUrlList.plist", "fileIdMd5List.plist"})
        EXPECT_TRUE(platform::fs::exists(directory + "/" + name)) << name;
}

// A map whose file refuses the write (a folder stands in its place) keeps its changes and writes
// them with the next write, here when the app enters the background.
TEST_F(UploadRecordTest, ARecordWhoseWriteFailedIsWrittenWithTheNextWrite) {
    auto& center = UploadStateInfoCenter::instance();
    const std::string refused = recordWithTheWriteRefused();
    const std::string directory = Util::currentUserAppDataDirectory() + "/uploadedCache";
    testing::internal::CaptureStderr();
    advanceAndRun(UploadStateInfoCenter::kWriteDelay);
    checked();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("1 changes of " + refused + " are kept for the next write"), std::string::npos) << log;
    EXPECT_TRUE(platform::fs::exists(directory + "/fileIdMd5List.plist"));

    ASSERT_TRUE(platform::fs::removeItem(refused));
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationDidEnterBackgroundNotification);
    checked();
    ASSERT_TRUE(platform::fs::exists(refused));
    // Read back at the next sign-in from the files alone.
    center.clearUserData();
    EXPECT_FALSE(checked());
    center.initUserData();
    EXPECT_TRUE(checked());
}

// A record that a refused write left unwritten when the user signs out is not lost with the
// sign-out: it is there when the user signs in again, and written then.
TEST_F(UploadRecordTest, ARecordWhoseWriteFailedIsKeptThroughTheSignOut) {
    auto& center = UploadStateInfoCenter::instance();
    const std::string refused = recordWithTheWriteRefused();
    center.clearUserData();
    EXPECT_FALSE(checked());
    ASSERT_TRUE(platform::fs::removeItem(refused));

    center.initUserData();
    EXPECT_TRUE(checked());
    advanceAndRun(UploadStateInfoCenter::kWriteDelay);
    checked();
    ASSERT_TRUE(platform::fs::exists(refused));
    // Read back from the files alone.
    center.clearUserData();
    center.initUserData();
    EXPECT_TRUE(checked());
}

TEST_F(UploadRecordTest, WithoutMd5TheAssetIsHashed) {
    platform::PhotoLibrary::setDeviceFolder(folder);
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(photo->url, 0, std::nullopt);
    EXPECT_TRUE(runMainUntil([&] { return checked(); }));   // once the asset has been hashed
    platform::PhotoLibrary::setDeviceFolder({});
}

}  // namespace
}  // namespace transfertest
