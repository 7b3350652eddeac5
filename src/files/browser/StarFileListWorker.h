// The list worker of the list-framework starred files screen: the cloud folder rows of the starred
// records, whose inline operation row offers only star or unstar, and the search row in a section
// of its own at the top. Main thread only.
#pragma once

#include <memory>

#include "files/browser/CloudFileListWorker.h"

class CARespFile;
class SingleSelectItemWorkerData;

class StarFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    ~StarFileListWorker() override;

    // One operation: unstar ("取消心标") for a starred record, else star ("心标").
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
    // The base's rows and the search row, when there is
    // one, as the only row of a new first section.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    std::shared_ptr<SectionWorkerData> starSearchSec() const { return starSearchSec_.lock(); }

private:
    std::weak_ptr<SectionWorkerData> starSearchSec_;
};
