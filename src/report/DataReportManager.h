// The XML action report: short action records kept per signed-in user in "ReportData/reportData.data",
// sent as an XML document ("reportXmlData.xml") in batches of at most 1000, newest first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/object.h"

class CLWorkingThread;
class CloudAPITask;
class CloudAPIError;

// One action record; every field is text. Archive keys are the field names.
class UserAction : public platform::ArchivableObject {
public:
    std::string code, operTime, moduleCode, stayTime, amount, flow, fileId;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

struct ClientInfo {
    std::string clientId, osVersion, clientModel, clientType, clientVersion, userAccount;
};

struct ConfigInfo {
    std::string operTime, openVeltoMailNotifySwitch;
};

// A visit to a first-level screen (main thread only).
struct FirstLevelObj {
    std::string viewControllerName;
    std::string operTime;
    std::uint64_t hash = 0;      // identity of the screen controller
    std::uint64_t starTime = 0;  // monotonic ns at load
    std::uint64_t endTime = 0;   // monotonic ns at destruction
};

class DataReportManager : public platform::Object {
public:
    static DataReportManager& instance();

    // Builds the record on the caller's thread (amount "1"; an empty time is now) and adds it.
    void addActionToList(const std::string& code, const std::string& module, const std::string& stayTime,
                         const std::string& flow, const std::string& operTime);
    // Builds and sends one batch; the next batches follow each success until the list is empty.
    void reportData();

    // First-level screen timing (main thread).
    bool needToAddFirstLevelObj(const std::string& screenClassName) const;
    void tempAddFirstObj(const FirstLevelObj& visit);
    void saveFirstLevelObj(const FirstLevelObj& visit);

    // Readers for the host and tests; they wait for the worker.
    std::size_t pendingCount();
    std::vector<std::shared_ptr<UserAction>> pendingActions();   // newest first
    bool isSending();
    unsigned repeatCount();

    std::string getReportDataPath() const;
    std::string getReportDataXmlPath() const;

    // The document of the first `count` records (the same bytes changeDataToXml writes).
    std::string buildXml(std::size_t count);

private:
    DataReportManager();
    class Delegate;
    friend class Delegate;

    bool onWorker(std::function<void()> fn);
    void syncOwner();
    void loadList();
    bool writeList();
    void _addActionToList(std::shared_ptr<UserAction> record);
    void sendReportRequest();
    void reportingDataReponse(const CloudAPIError& error);
    void cleanParam();
    void repeatToReportData();
    bool changeDataToXml(std::size_t count);
    void loadFirstLevelType();
    ClientInfo getClientInfo_t() const;
    ConfigInfo getConfigInfo_t() const;

    std::unique_ptr<CLWorkingThread> workThread_;
    std::shared_ptr<Delegate> delegate_;
    std::shared_ptr<void> terminateObserver_;
    // Worker-thread state.
    std::string owner_;   // the "reportData.data" the list belongs to
    std::vector<std::shared_ptr<UserAction>> actionList_;
    std::vector<std::shared_ptr<UserAction>> recordArr_;
    std::shared_ptr<CloudAPITask> reportTask_;
    bool needToWrite_ = false;
    unsigned repeatCount_ = 0;
    std::int64_t reportedTime_ = 0;
    // Main-thread state.
    std::map<std::string, std::string> firstLevelDic_;
    std::vector<FirstLevelObj> firstLevelList_;
};
