// The facade's operations for microblog binding.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeMicroblog {
public:
};
