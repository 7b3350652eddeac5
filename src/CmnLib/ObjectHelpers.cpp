#include "CmnLib/ObjectHelpers.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"

DeallocHandler::~DeallocHandler() {
    if (block_) block_();
}

std::function<void()> DeallocHandler::theBlock() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void DeallocHandler::setTheBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

DeallocBlocks::~DeallocBlocks() {
    if (!handlers_) return;
    for (auto& handler : *handlers_) handler.reset();
}

void DeallocBlocks::addDeallocBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    if (!handlers_) handlers_ = std::make_unique<std::vector<std::unique_ptr<DeallocHandler>>>();
    handlers_->push_back(std::make_unique<DeallocHandler>(std::move(block)));
}

std::shared_ptr<const platform::fs::MappedFile> dataWithContentsOfReallyMappedFile(const std::string& path) {
    if (!platform::fs::exists(path)) return nullptr;
    int error = 0;
    auto mapping = platform::fs::mapFile(path, &error);
    if (!mapping) std::fprintf(stderr, "Map failed, errno=%d, %s\n", error, std::strerror(error));
    return mapping;
}

bool writeToArchiveFile(const platform::Array& array, const std::string& path, bool) {
    return platform::writeArrayToArchiveFile(path, array);
}

platform::Array arrayWithContentsOfArchiveFile(const std::string& path) {
    assert(!path.empty() && "path.length > 0");
    if (path.empty()) return {};
    return platform::readArrayFromArchiveFile(path).value_or(platform::Array{});
}
