// The media-type table that ships as the bundle resource "mediaType" of type "xml": file extensions
// to media types (0 other, 1 picture, 2 music, 3 video, 4 document, 5 web page, 6 archive), and the
// extensions the service can preview online. Immutable once read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MediaTypeTable {
public:
    // Reads the document. Every "//type" element with a "value" attribute enters each item of its
    // text (trimmed at both ends, then split at every ",") with that value; a later item replaces an
    // earlier one. The text of the last "//onlineType" element named "preview" gives the preview
    // list. None when the text is no document with a root element.
    static std::optional<MediaTypeTable> parse(std::string_view xml);
    // The bundle's resource; none when it is missing or unreadable.
    static std::optional<MediaTypeTable> loadFromBundle();

    // The media type of an extension, compared exactly; 0 for none and for values outside 0...6.
    std::int64_t mediaTypeOfExtension(const std::string& extension) const;
    // Whether the extension, compared exactly, is in the preview list; false without a list.
    bool canPreviewExtension(std::string_view extension) const;

private:
    std::unordered_map<std::string, std::int64_t> types_;
    std::optional<std::vector<std::string>> previewTypes_;
};
