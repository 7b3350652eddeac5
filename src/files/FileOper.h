// The vocabulary of file operations: an operation type with its state, and the name and tool-bar
// image names of each type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// One offered operation. Its hash is its type; two values are equal only when they are the same
// object.
class FileOper {
public:
    static constexpr std::int64_t kEnabled = 0;
    static constexpr std::int64_t kDisabled = 1;

    static std::shared_ptr<FileOper> FileOperWithType(std::uint64_t type);
    static std::shared_ptr<FileOper> FileOperWithTypeAndState(std::uint64_t type, std::int64_t state);

    std::uint64_t operType() const { return operType_; }
    std::int64_t operState() const { return operState_; }
    void setFileOperType(std::uint64_t type) { operType_ = type; }
    void setFileOperState(std::int64_t state) { operState_ = state; }
    std::size_t hash() const { return static_cast<std::size_t>(operType_); }

private:
    std::uint64_t operType_ = 0;
    std::int64_t operState_ = kEnabled;
};

// How an operation type looks: its name in the pop list and the image names of its tool-bar
// button; an absent image name means the button has no image for that state.
struct CloudFileOperResource {
    std::string opName;
    std::optional<std::string> opToolNormalImage;
    std::optional<std::string> opToolDisableImage;
    std::optional<std::string> opToolHighlightImage;

    static std::shared_ptr<const CloudFileOperResource> CloudFileOperResourceWithName(
        std::string name, std::optional<std::string> toolNormalImage, std::optional<std::string> toolDisableImage,
        std::optional<std::string> toolHighlightImage);
};

// The process-wide table of operation resources, fixed once built. Any thread.
class CloudFileOperResourceManager {
public:
    using ResourceMap = std::map<std::uint64_t, std::shared_ptr<const CloudFileOperResource>>;

    static CloudFileOperResourceManager& instance();

    const ResourceMap& operResourceMap() const;
    // Null for a type without a row (24 among them).
    std::shared_ptr<const CloudFileOperResource> fileOperRersourceForType(std::uint64_t type) const;

private:
    CloudFileOperResourceManager() = default;
};
