// A request body stream over bytes in memory, for the operations that stream their bodies.
#pragma once

#include "report/ReportBodyStream.h"

namespace cloudtest {

using BytesStream = ReportBodyStream;

}  // namespace cloudtest
