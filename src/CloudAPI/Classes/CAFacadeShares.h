// The facade's operations for sharing files and cancelling shares.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeShares {
public:
};
