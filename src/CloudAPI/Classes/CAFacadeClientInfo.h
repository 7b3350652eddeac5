// The facade's operations for client, splash, version and miscellaneous operations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPIQueue.h"

struct CAReqReportData;
struct CAReqGetSplashImageInfo;
class CADelegateClientVersionCheck;
class CADelegateDataflowReport;
class CADelegateReportData;
class CADelegateGetActionList;
class CADelegateSpaceCardExchange;
class CADelegateCommender;
class CADelegateGetSplashImageInfo;

class CAFacadeClientInfo {
public:
    CATaskPtr clientVersionCheck(std::shared_ptr<CADelegateClientVersionCheck> delegate);
    // The traffic counters of DataflowHelper go with the file counts; after a success what was
    // sent is taken off them.
    CATaskPtr dataflowReport(std::uint64_t uploadFileCount, std::uint64_t downloadFileCount,
                             std::shared_ptr<CADelegateDataflowReport> delegate);
    // The caller's byte counts are sent instead; the counters' snapshot is still taken off them.
    CATaskPtr dataflowReport(std::uint64_t uploadFileCount, std::uint64_t downloadFileCount, std::int64_t uploadDataflow,
                             std::int64_t downloadDataflow, std::shared_ptr<CADelegateDataflowReport> delegate);
    // Streams the XML action report.
    CATaskPtr reportingData(const CAReqReportData& request, std::shared_ptr<CADelegateReportData> delegate);
    CATaskPtr getActionList(std::shared_ptr<CADelegateGetActionList> delegate);
    CATaskPtr spaceCardExchange(std::optional<std::string> cardSerial, std::shared_ptr<CADelegateSpaceCardExchange> delegate);
    CATaskPtr hasRecommenderWithDelegate(std::shared_ptr<CADelegateCommender> delegate);
    CATaskPtr getSpaceWithRecommender(std::optional<std::string> recommend, std::shared_ptr<CADelegateCommender> delegate);
    // Without a delegate nothing is queued and null is returned.
    CATaskPtr getSplashImageInfo(const CAReqGetSplashImageInfo& request,
                                 std::shared_ptr<CADelegateGetSplashImageInfo> delegate);
};
