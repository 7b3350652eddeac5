/*
 * Extends the cloud folder list for starred records: each record gets one operation chosen by its
 * star label, and the search item, if any, becomes a section ahead of the base's.
 */
#include "files/browser/StarFileListWorker.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"

CV_REGISTER_CLASS(StarFileListWorker, "StarFileListWorker", "CloudFileListWorker");

namespace {

constexpr std::uint64_t kStarOperStar = 6;
constexpr std::uint64_t kStarOperUnstar = 7;

}  // namespace

StarFileListWorker::~StarFileListWorker() = default;

void StarFileListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    data.addOper(file.starLabel == 1 ? kStarOperUnstar : kStarOperStar);
}

std::shared_ptr<ListWorkerData> StarFileListWorker::constructItemDataList() {
    auto data = CloudFileListWorker::constructItemDataList();
    // Cleared on every rebuild, so without a search item starSearchSec() returns null even while
    // someone still holds the earlier section.
    starSearchSec_.reset();
    if (const auto& search = curSearchItemData()) {
        auto section = std::make_shared<SectionWorkerData>();
        section->itemDataList.push_back(search);
        data->sectionDataList.insert(data->sectionDataList.begin(), section);
        starSearchSec_ = section;
    }
    return data;
}
