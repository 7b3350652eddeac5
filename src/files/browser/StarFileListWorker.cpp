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
    for (const auto& section : data->sectionDataList) {
        std::shared_ptr<CARespFile> previous;
        for (const auto& row : section->itemDataList) {
            if (const auto file = std::dynamic_pointer_cast<CloudFileItemData>(row)) {
                previous = file->itemWorkerData ? file->itemWorkerData->fileInf : nullptr;
            } else if (const auto ops = std::dynamic_pointer_cast<SingleSelectItemData>(row)) {
                if (previous && ops->itemWorkerData) addOperForData(*ops->itemWorkerData, *previous);
            }
        }
    }
    starSearchSec_.reset();
    if (const auto& search = curSearchItemData()) {
        auto section = std::make_shared<SectionWorkerData>();
        section->itemDataList.push_back(search);
        data->sectionDataList.insert(data->sectionDataList.begin(), section);
        starSearchSec_ = section;
    }
    return data;
}
