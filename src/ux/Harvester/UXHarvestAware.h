// A harvest listener: every callback is optional (the defaults do nothing) and runs on the thread
// that delivers it, under the harvester's listener lock.
#pragma once

#include <string>

class UXHarvestAware {
public:
    virtual ~UXHarvestAware() = default;
    virtual void onHarvestStart() {}
    virtual void onHarvestBefore() {}
    virtual void onHarvest() {}
    virtual void onHarvestComplete() {}
    virtual void onHarvestError() {}
    virtual void onHarvestStop() {}
    // The class name the harvester reports with an exception a callback raised.
    virtual std::string harvestAwareClassName() const { return "UXHarvestAware"; }
};
