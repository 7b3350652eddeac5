// The facade's operations for cloud albums and the photo timeline.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadePhotos {
public:
};
