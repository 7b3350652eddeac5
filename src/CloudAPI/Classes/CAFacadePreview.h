// The facade's operations for preview, online content and playback addresses.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadePreview {
public:
};
