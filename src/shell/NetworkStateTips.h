// The network tip of each activation: 5 s later, when the cloud service's host cannot be reached,
// the main window shows the failure toast "网络连接异常". It only informs.
#pragma once

class NetworkStateTips {
public:
    static constexpr double kCheckDelay = 5.0;

    NetworkStateTips() = delete;
    static void checkNetworkState();
};
