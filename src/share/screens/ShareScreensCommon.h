// What the share-list screens have in common: the save outcome texts by error code, the bottom
// toast of the 200-item limit, the sent-share labels, the operator mail suffix that is cut from
// sharer accounts, and the cancel of several shares in which each share's own answer decides.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CARespFile;
class CAResSendedFile;
class CloudAPIError;

namespace sharescreens {

inline constexpr std::int64_t kReceivedListId = -10002;
inline constexpr std::int64_t kSentListId = -10003;
inline constexpr std::size_t kSaveLimit = 200;
// The mail domain of the operator's accounts, cut from owner accounts before sharers are asked for.
inline constexpr const char* kOperatorMailSuffix = "@cloudvelto.example";

struct SaveOutcome {
    bool ok = false;
    std::string text;
};
// The outcome of a save answer by its code; `longTexts` picks the received list's wording.
SaveOutcome saveOutcome(std::int64_t code, bool longTexts);
// "单次最多只能转存200个文件哦~" at the bottom of the main window for 1.5 s when over the limit.
bool saveOverLimit(std::size_t count);

// The account as sharers are asked for: without the operator mail suffix.
std::string requestAccount(const std::string& ownerAccount);

std::string shareTypeText(std::int64_t shareType);
// "审核中", "审核通过", "审核不通过"; empty for other values.
std::string reviewStatusText(std::int64_t reviewStatus);

// Cancels each share with a request of its own and hands the shares whose cancel succeeded, and
// the number that failed, to `done` on the main thread once every answer is in. After a success
// the stored sent list is dropped, so that the next showing asks the service again.
class ShareCanceller : public std::enable_shared_from_this<ShareCanceller> {
public:
    using Done = std::function<void(const std::vector<std::shared_ptr<CARespFile>>& cancelled, std::size_t failed)>;
    static void cancel(const std::vector<std::shared_ptr<CARespFile>>& shares, Done done);

private:
    class Answer;
    void answered(const std::shared_ptr<CARespFile>& share, bool ok);

    std::vector<std::shared_ptr<CARespFile>> cancelled_;
    std::size_t pending_ = 0;
    std::size_t failed_ = 0;
    Done done_;
};

}  // namespace sharescreens
