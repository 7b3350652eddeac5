// What the service reads from a stored file's bytes, as its media attributes: a picture's EXIF
// orientation ("exif" / "Orientation") and shoot time, a song's or video's tags and duration
// ("general" / "Performer", "Album", "Title", "Duration" in milliseconds). They are read once per
// content (by its digest) and kept:
//
//   media_attributes(md5, stream_kind, name, value)
//   media_attributes_read(md5)   the contents read so far, with or without attributes
#pragma once

#include "server/store.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

class XmlWriter;

struct MediaAttribute {
    std::string streamKind;
    std::string name;
    std::string value;
};

struct MediaFacts {
    std::vector<MediaAttribute> attributes;
    std::optional<std::int64_t> shootTime;   // a picture's EXIF date (local time), seconds since 1970
};

// Reads the facts of a file of that media type (1 picture, 2 music, 3 video; others have none).
// Unreadable or damaged bytes give none.
MediaFacts readMediaFacts(const std::filesystem::path& file, int mediaType);

// The EXIF orientation (1 to 8) of a picture's bytes; 1 without one.
int exifOrientation(std::string_view bytes);

// A file just stored: its attributes are read and kept, and a picture's shoot time becomes its
// shoot time in the photo timeline.
void noteStoredMedia(Store& store, Id owner, const Entry& file);

// The file's "mediaAttr" children (streamKind, name, value), read from its bytes the first time.
void writeMediaAttributes(XmlWriter& xml, const Store& store, const Entry& file);

}  // namespace emu
