// The host's row command: a tap on a list row at its leading edge, where no button of the row
// stands (the narrow tablet column lays a row's buttons over its texts).
#pragma once

#include "app/host.h"

namespace host {

// "row TEXT [#N]": taps the table row showing TEXT (the Nth of several) at its leading edge.
Command rowCommand();

}  // namespace host
