// Tests of what the app makes once per process (an agent created at launch, wrappers installed into
// platform classes, a crash registration) run each in a process of its own: a test binary that asks
// for it forks one child per selected test, which starts from the state a launch finds.
#pragma once

namespace testsupport {

// Called during static initialisation by a test binary whose tests each need a new process.
bool runEachTestInItsOwnProcess();
// The same for the tests of one suite only; the binary's other selected tests run together in one
// child of their own.
bool runEachTestInItsOwnProcess(const char* suite);

// For the tests' main: whether a selected test asked for it and more than one test is selected.
bool wantsOwnProcesses();
// Runs each selected test in a forked child, in order, and reports those that failed: the exit code.
int runInOwnProcesses();

}  // namespace testsupport
