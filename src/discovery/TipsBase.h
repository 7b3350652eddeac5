// The tip objects behind the red points: a screen asks a hub for one, gives it a changed block that
// hears whether there are tips, and keeps it while it shows the point. Each subclass answers
// haveTips.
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
