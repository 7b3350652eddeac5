// The facade's operations for messages.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeMessages {
public:
};
