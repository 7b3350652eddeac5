// Uploads and downloads end to end against the emulator: the wire format, interrupted and resumed
// transfers of real data, network acceleration.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/date.h"

namespace cloudtest {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// What one callback handed over.
struct Event {
    std::string callback;
    CloudAPIError error;
    std::shared_ptr<platform::Object> record;
    std::optional<std::string> address;
    std::int64_t number = 0;
};

class TransferRecorder : public CADelegateCreateUploadFile,
                         public CADelegateGetUploadFileStatus,
                         public CADelegateUploadFileData,
                         public CADelegateCommitUploadFile,
                         public CADelegateGetFileDownloadUrl,
                         public CADelegateDownloadFileData,
                         public CADelegateCheckQosAbility,
                         public CADelegateStartQos,
                         public CADelegateStopQos {
public:
    Inbox<Event> heard;
    std::mutex mutex;
    std::string received;       // download data
    std::int64_t bytesSent = 0; // upload steps

    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> file, const CloudAPIError& error) override {
        heard.put({"create", error, file, {}, 0});
    }
    void getUploadFileStatusResponse(CloudAPITask&, std::shared_ptr<CARespUploadFileStatus> status,
                                     const CloudAPIError& error) override {
        heard.put({"status", error, status, {}, status ? status->size : -1});
    }
    void uploadFileDataUploadFileIdBytesWritten(CloudAPITask&, std::int64_t, std::int64_t bytes) override {
        std::lock_guard lock(mutex);
        bytesSent += bytes;
    }
    void uploadFileDataResponse(CloudAPITask&, std::int64_t id, const CloudAPIError& error) override {
        heard.put({"data", error, nullptr, {}, id});
    }
    void commitUploadFileResponse(CloudAPITask&, std::int64_t id, std::shared_ptr<CARespFile> file,
                                  const CloudAPIError& error) override {
        heard.put({"commit", error, file, {}, id});
    }
    void getFileDownloadUrlResponse(CloudAPITask&, const std::optional<std::string>& url, const CloudAPIError& error) override {
        heard.put({"address", error, nullptr, url, 0});
    }
    void downloadFileDataBeginDownload(CloudAPITask&, const std::string&, std::int64_t length) override {
        heard.put({"begin", {}, nullptr, {}, length});
    }
    void downloadFileDataDownloadUrlDidReceiveData(CloudAPITask&, const std::string&,
                                                   std::span<const std::uint8_t> data) override {
        {
            std::lock_guard lock(mutex);
            received.append(reinterpret_cast<const char*>(data.data()), data.size());
        }
        platform::RunLoop::main().post([] {});   // wakes a test waiting for the data
    }
    void downloadFileDataResponse(CloudAPITask&, const std::string&, const CloudAPIError& error) override {
        heard.put({"download", error, nullptr, {}, 0});
    }
    void checkQosAbilityResponse(CloudAPITask&, std::int32_t ability, const CloudAPIError& error) override {
        heard.put({"checkQos", error, nullptr, {}, ability});
    }
    void startQosResponse(CloudAPITask&, std::int64_t sn, const CloudAPIError& error) override {
        heard.put({"startQos", error, nullptr, {}, sn});
    }
    void stopQosResponse(CloudAPITask&, std::int32_t result, const CloudAPIError& error) override {
        heard.put({"stopQos", error, nullptr, {}, result});
    }

    // The next event heard (waits for it).
    Event next() {
        const std::size_t count = seen_ + 1;
        EXPECT_TRUE(heard.waitFor(count));
        const auto items = heard.items();
        return items.size() >= count ? items[seen_++] : Event{};
    }

private:
    std::size_t seen_ = 0;
};

class TransfersTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
        recorder = std::make_shared<TransferRecorder>();
    }

    // A file of random bytes; returns its contents.
    std::string writeRandomFile(const std::string& path, std::int64_t size) {
        std::mt19937_64 random(42);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    Event sendData(const CARespUploadFile& upload, const std::string& path, std::int64_t offset, std::int64_t size) {
        CAReqUploadFileData data;
        data.uploadFileId = upload.uploadFileId;
        data.startOffset = offset;
        data.contentLength = size - offset;
        data.inputStream = platform::http::FileBody{path, offset, size - offset};
        data.fileUploadUrl = upload.fileUploadUrl;
        CloudAPI::instance().uploadFileData(data, recorder);
        return recorder->next();
    }

    std::shared_ptr<TransferRecorder> recorder;
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("cv-transfers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(TransfersTest, UploadCutAndResumedThenDownloadCutAndResumedAreByteIdentical) {
    std::filesystem::create_directories(scratch);
    const std::string path = (scratch / "source.bin").string();
    const std::int64_t size = 3 * kMiB + 4321;
    const std::string source = writeRandomFile(path, size);
    const std::string md5 = toHexString(platform::crypto::md5(platform::crypto::bytesOf(source)));

    CAReqUploadFile request;
    request.parentFolderId = kRootFolder;
    request.fileName = "random.bin";
    request.size = size;
    request.md5 = md5;
    request.lastWrite = platform::currentDate();
    request.localPath = path;
    CloudAPI::instance().createUploadFile(request, recorder);
    const Event created = recorder->next();
    ASSERT_TRUE(created.error.isSuccess()) << created.error.code;
    EXPECT_EQ(emulator().lastRequest()->param("baseFileId"), "");
    const auto upload = std::static_pointer_cast<CARespUploadFile>(created.record);
    EXPECT_EQ(upload->fileDataExists, 0);

    // The first "PUT" is cut after 1 MiB; the service keeps what arrived.
    emulator().cutNextUpload(kMiB);
    EXPECT_FALSE(sendData(*upload, path, 0, size).error.isSuccess());
    CloudAPI::instance().getUploadFileStatus(upload->uploadFileId, recorder);
    const Event status = recorder->next();
    ASSERT_TRUE(status.error.isSuccess());
    ASSERT_EQ(status.number, kMiB);

    recorder->bytesSent = 0;
    const Event resumed = sendData(*upload, path, status.number, size);
    ASSERT_TRUE(resumed.error.isSuccess()) << resumed.error.code;
    EXPECT_EQ(resumed.number, upload->uploadFileId);
    EXPECT_EQ(recorder->bytesSent, size - kMiB);   // per-step counts add up to what was sent
    const auto put = emulator().lastRequest();
    ASSERT_TRUE(put);
    EXPECT_EQ(put->method, "PUT");
    EXPECT_EQ(put->header("Aurindrive-UploadFileRange"), "bytes=1048576-");
    EXPECT_EQ(put->header("Content-Length"), std::to_string(size - kMiB));

    CAReqCommitUploadFile commit;
    commit.uploadFileId = upload->uploadFileId;
    commit.fileUploadUrl = upload->fileUploadUrl;
    commit.setFileCommitUrl(upload->fileCommitUrl());
    commit.opertype = 3;
    CloudAPI::instance().commitUploadFile(commit, recorder);
    const Event committed = recorder->next();
    ASSERT_TRUE(committed.error.isSuccess()) << committed.error.code;
    EXPECT_EQ(emulator().lastRequest()->body, "uploadFileId=" + std::to_string(upload->uploadFileId) +
                                                  "&opertype=3&fileCommitUrl=" + upload->fileCommitUrl());
    const auto file = std::static_pointer_cast<CARespFile>(committed.record);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "random.bin");
    EXPECT_EQ(file->fileSize, size);
    EXPECT_EQ(file->md5, md5);

    // Download: cut after 1.5 MiB, then resumed from what arrived.
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*file), recorder);
    const Event address = recorder->next();
    ASSERT_TRUE(address.error.isSuccess() && address.address);
    emulator().cutNextDownload(kMiB + kMiB / 2);
    CloudAPI::instance().downloadFileData(*address.address, 0, recorder);
    EXPECT_EQ(recorder->next().number, size);   // the head: the whole length from offset 0
    EXPECT_FALSE(recorder->next().error.isSuccess());
    EXPECT_EQ(emulator().lastRequest()->header("Range"), "bytes=0-");
    const auto held = static_cast<std::int64_t>(recorder->received.size());
    ASSERT_EQ(held, kMiB + kMiB / 2);

    CloudAPI::instance().downloadFileData(*address.address, held, recorder);
    EXPECT_EQ(recorder->next().number, size - held);
    EXPECT_TRUE(recorder->next().error.isSuccess());
    EXPECT_TRUE(recorder->received == source);
    std::filesystem::remove_all(scratch);
}

TEST_F(TransfersTest, ContentTheAccountHoldsNeedsNoDataAndReplacesABaseFile) {
    std::filesystem::create_directories(scratch);
    const std::string path = (scratch / "small.bin").string();
    const std::string source = writeRandomFile(path, 1000);
    const std::string md5 = toHexString(platform::crypto::md5(platform::crypto::bytesOf(source)));
    CAReqUploadFile request;
    request.parentFolderId = kRootFolder;
    request.fileName = "a.bin";
    request.size = 1000;
    request.md5 = md5;
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto first = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    ASSERT_TRUE(sendData(*first, path, 0, 1000).error.isSuccess());
    CAReqCommitUploadFile commit;
    commit.uploadFileId = first->uploadFileId;
    commit.setFileCommitUrl(first->fileCommitUrl());
    CloudAPI::instance().commitUploadFile(commit, recorder);
    const auto original = std::static_pointer_cast<CARespFile>(recorder->next().record);
    ASSERT_TRUE(original);

    // The same content again, replacing the file: the service already holds it.
    request.baseFileId = original->fileId;
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto second = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    EXPECT_EQ(emulator().lastRequest()->param("baseFileId"), std::to_string(original->fileId));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fileDataExists, 1);
    commit.uploadFileId = second->uploadFileId;
    CloudAPI::instance().commitUploadFile(commit, recorder);
    const Event replaced = recorder->next();
    ASSERT_TRUE(replaced.error.isSuccess()) << replaced.error.code;
    const auto file = std::static_pointer_cast<CARespFile>(replaced.record);
    EXPECT_EQ(file->fileId, original->fileId);
    EXPECT_GT(file->rev, original->rev);

    // A committed upload is gone; an incomplete one cannot be committed.
    CloudAPI::instance().getUploadFileStatus(second->uploadFileId, recorder);
    EXPECT_EQ(recorder->next().error.code, CloudAPIError::errorWithStringCode("UploadFileNotFound").code);
    request.baseFileId = 0;
    request.md5 = std::string(32, '0');
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto third = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    commit.uploadFileId = third->uploadFileId;
    CloudAPI::instance().commitUploadFile(commit, recorder);
    const Event incomplete = recorder->next();
    EXPECT_EQ(incomplete.error.code, CloudAPIError::errorWithStringCode("UploadFileVerifyFailed").code);
    EXPECT_FALSE(incomplete.record);
    std::filesystem::remove_all(scratch);
}

// An upload whose data does not match its MD5 is removed when its commit is refused; the same file
// started again before any data came takes the upload already open for it.
TEST_F(TransfersTest, NoUploadIsLeftBehindByADigestMismatchOrARestart) {
    std::filesystem::create_directories(scratch);
    const std::string path = (scratch / "photo.bin").string();
    writeRandomFile(path, 5000);
    CAReqUploadFile request;
    request.parentFolderId = kRootFolder;
    request.fileName = "photo.bin";
    request.size = 5000;
    request.md5 = std::string(32, 'a');   // the digest of other bytes
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto first = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    ASSERT_TRUE(first);
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto again = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->uploadFileId, first->uploadFileId);

    ASSERT_TRUE(sendData(*first, path, 0, 5000).error.isSuccess());
    // With data held, a restart gets an upload of its own.
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto other = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    ASSERT_TRUE(other);
    EXPECT_NE(other->uploadFileId, first->uploadFileId);

    CAReqCommitUploadFile commit;
    commit.uploadFileId = first->uploadFileId;
    commit.setFileCommitUrl(first->fileCommitUrl());
    CloudAPI::instance().commitUploadFile(commit, recorder);
    EXPECT_EQ(recorder->next().error.code, CloudAPIError::errorWithStringCode("UploadFileVerifyFailed").code);
    CloudAPI::instance().getUploadFileStatus(first->uploadFileId, recorder);
    EXPECT_EQ(recorder->next().error.code, CloudAPIError::errorWithStringCode("UploadFileNotFound").code);
    CloudAPI::instance().getUploadFileStatus(other->uploadFileId, recorder);
    EXPECT_TRUE(recorder->next().error.isSuccess());
    std::filesystem::remove_all(scratch);
}

TEST_F(TransfersTest, RangeIgnoredAndStalledDownloadAndInjectedErrors) {
    std::filesystem::create_directories(scratch);
    const std::string path = (scratch / "c.bin").string();
    const std::string source = writeRandomFile(path, 200000);
    CAReqUploadFile request;
    request.parentFolderId = kRootFolder;
    request.fileName = "c.bin";
    request.size = 200000;
    CloudAPI::instance().createUploadFile(request, recorder);
    const auto upload = std::static_pointer_cast<CARespUploadFile>(recorder->next().record);
    ASSERT_TRUE(sendData(*upload, path, 0, 200000).error.isSuccess());
    CAReqCommitUploadFile commit;
    commit.uploadFileId = upload->uploadFileId;
    commit.setFileCommitUrl(upload->fileCommitUrl());
    CloudAPI::instance().commitUploadFile(commit, recorder);
    const auto file = std::static_pointer_cast<CARespFile>(recorder->next().record);
    ASSERT_TRUE(file);
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*file), recorder);
    const std::string address = recorder->next().address.value_or("");

    emulator().ignoreNextRange();
    CloudAPI::instance().downloadFileData(address, 5000, recorder);
    EXPECT_EQ(recorder->next().number, 200000);   // the whole body despite the range
    EXPECT_TRUE(recorder->next().error.isSuccess());
    EXPECT_TRUE(recorder->received == source);

    recorder->received.clear();
    emulator().stallNextDownload(1000);
    CloudAPI::instance().downloadFileData(address, 0, recorder);
    EXPECT_EQ(recorder->next().callback, "begin");
    EXPECT_TRUE(testsupport::runMainUntil([&] {
        std::lock_guard lock(recorder->mutex);
        return recorder->received.size() == 1000;
    }));
    EXPECT_EQ(recorder->heard.size(), 7u);   // no completion while stalled
    emulator().releaseDownloads();
    EXPECT_TRUE(recorder->next().error.isSuccess());
    EXPECT_TRUE(recorder->received == source);

    emulator().failNextRequests("/getFileDownloadUrl.action", 1, "FileNotFound");
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*file), recorder);
    const Event failed = recorder->next();
    EXPECT_EQ(failed.error.code, CloudAPIError::errorWithStringCode("FileNotFound").code);
    EXPECT_FALSE(failed.address);
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*file), recorder);
    EXPECT_TRUE(recorder->next().error.isSuccess());
    std::filesystem::remove_all(scratch);
}

TEST_F(TransfersTest, AccelerationSessionStartsOnceAndStops) {
    CloudAPI::instance().checkQosAbility(recorder);
    EXPECT_EQ(recorder->next().number, 0);
    CloudAPI::instance().startQos(recorder);
    const Event started = recorder->next();
    ASSERT_TRUE(started.error.isSuccess());
    EXPECT_GT(started.number, 0);
    CloudAPI::instance().startQos(recorder);
    const Event again = recorder->next();
    EXPECT_EQ(again.error.code, CloudAPIError::errorWithStringCode("repeatQos").code);
    EXPECT_EQ(again.number, 0);
    CloudAPI::instance().stopQos({started.number, 10, 20}, recorder);
    const Event stopped = recorder->next();
    EXPECT_TRUE(stopped.error.isSuccess());
    EXPECT_EQ(stopped.number, 0);
    CloudAPI::instance().stopQos({started.number, 0, 0}, recorder);
    EXPECT_EQ(recorder->next().number, -1);
}

}  // namespace
}  // namespace cloudtest
