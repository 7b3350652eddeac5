// Times the connection convenience calls of the whole process and hands one HTTP exchange per request
// to the harvest. Off unless the facade's switch turns it on before the launch.
#pragma once

#include <string>

class UXURLConnectionTrace {
public:
    // A new, empty table of pending records; the wrappers of both calls are installed once.
    static void start();
    static bool isStarted();
};
