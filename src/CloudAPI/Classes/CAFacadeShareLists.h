// The facade's operations for share lists and group space files.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeShareLists {
public:
};
