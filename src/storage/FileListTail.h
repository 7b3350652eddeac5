// How the local store hands over a folder list after a page save.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CloudAPI/Classes/CAListTasks.h"

// A folder list as a page save hands it over: the entries from `offset` on of the list as now
// kept. The local store's in-memory lists have a version that moves on with every change but a
// page appended at a list's end; the first `offset` entries are those the list had, in the same
// order, at any earlier moment of the same `version` when it was at least that long. So a receiver
// that holds the list of that version with `offset` entries appends `entries`; any other receiver
// needs the whole list (offset 0 gives it whole). Version 0 is no version.
struct FileListTail {
    CAFileList entries;
    std::size_t offset = 0;
    std::uint64_t version = 0;
};
