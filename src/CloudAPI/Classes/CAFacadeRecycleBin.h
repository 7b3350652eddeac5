// The facade's operations for the recycle bin.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeRecycleBin {
public:
};
