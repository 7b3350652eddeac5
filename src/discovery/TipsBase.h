// The base of the tips collectors behind the red dots: it keeps the block that hears each change of
// the dot (a flag), and the collectors answer whether a dot shows.
#pragma once

#include <functional>

class TipsBase {
public:
    using ChangedBlock = std::function<void(bool)>;

    explicit TipsBase(ChangedBlock changedBlock) : changedBlock(std::move(changedBlock)) {}
    virtual ~TipsBase() = default;
    TipsBase(const TipsBase&) = delete;
    TipsBase& operator=(const TipsBase&) = delete;

    virtual bool haveTips() const = 0;

    ChangedBlock changedBlock;
};
