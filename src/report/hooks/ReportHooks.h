// The reporting hooks: usage reporting added to the features from outside. Each hook wraps one
// feature operation (declared by its class as "DeclaringClass::operation"), reports, and runs it.
#pragma once

#include <string>
#include <vector>

// Installs every hook whose feature class is built; once per process, before the delegate
// launches. Later calls do nothing.
void installReportHooks();
bool reportHooksInstalled();
// Takes every hook off again (benchmarks that compare a feature with and without them).
void removeReportHooks();
// "Class::operation" of each hook installed, in table order (for the host and tests).
std::vector<std::string> installedReportHooks();
