// The facade's operations for file and folder changes, recycle bin, stars and shares.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeFileChanges {
public:
};
