// The facade's operations for preview, online content and playback addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPIQueue.h"

class CADelegateGetMovieOnlineContent;
class CADelegateGetDocumentOnlineContent;

class CAFacadePreview {
public:
    // The play address of a movie from the play-address service; `srcUrl` is the file's source address.
    CATaskPtr getMovieOnlineContent(std::int64_t fileId, std::optional<std::string> srcUrl,
                                    std::shared_ptr<CADelegateGetMovieOnlineContent> delegate);
    // The converted document's address from the conversion service.
    CATaskPtr getDocumentOnlineContent(std::int64_t fileId, std::optional<std::string> srcUrl,
                                       std::shared_ptr<CADelegateGetDocumentOnlineContent> delegate);
};
