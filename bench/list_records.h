// Records of a folder as a folder-list answer gives them, shared by the list cache benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/clock.h"

namespace bench {

// Makes count file records whose ids, names and sizes follow from the index alone, so equal
// arguments give the same ones again; the dates count back from a single reading of the clock.
inline CAFileList makeListRecords(std::int64_t folder, int count) {
    const double now = platform::Clock::current().now();
    CAFileList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = folder + 1 + i;
        file->parentFolderId = folder;
        char name[32];
        std::snprintf(name, sizeof name, i % 3 ? "IMG_%05d.jpg" : "Report %05d.docx", (i * 7919) % count);
        file->fileName = name;
        file->md5 = "d41d8cd98f00b204e9800998ecf8427e";
        // The product is an int and fits up to i = 20,505, so count may be at most 20,506.
        file->fileSize = 1000 + (i * 104729) % 5'000'000;
        file->rev = 1;
        file->createDate = platform::Date{now - 86400.0 * (i % 400)};
        // Not in list order: record 1 is 31 minutes old and record 323 only 13 (10,013 % 10,000),
        // so sorting by time has work to do.
        file->setLastOpTime(platform::Date{now - 60.0 * ((i * 31) % 10'000)});
        const std::string icon = "https://img.cloudvelto.example/thumb/" + std::to_string(file->fileId);
        file->iconSmallUrl = icon + "/s.jpg";
        file->iconMediumUrl = icon + "/m.jpg";
        file->iconLargeUrl = icon + "/l.jpg";
        file->mediaType = i % 3 ? 1 : 4;
        file->creator = std::make_shared<FileCreator>();
        list.push_back(std::move(file));
    }
    return list;
}

}  // namespace bench
