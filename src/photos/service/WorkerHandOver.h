// Moving an operation of an owner with a worker thread onto that thread: called elsewhere, the
// operation is posted there with the same arguments (without waiting) and the caller returns.
#pragma once

#include <memory>

#include "CmnLib/CLWorkingThread.h"

namespace photoworker {

// True when the call was handed over (the caller returns); false on the worker itself. The posted
// call runs only while the owner lives.
template <class Owner, class... Params, class... Args>
bool handOver(CLWorkingThread& worker, const std::weak_ptr<Owner>& owner, void (Owner::*operation)(Params...),
              Args&&... args) {
    return worker.perform(
        [owner, operation, ... copies = std::forward<Args>(args)]() mutable {
            if (auto self = owner.lock()) ((*self).*operation)(std::move(copies)...);
        },
        false);
}

}  // namespace photoworker
