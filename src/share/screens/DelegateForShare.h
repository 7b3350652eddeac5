// Told when a share flow ends (the recipients screen left, a microblog share or bind finished).
#pragma once

class DelegateForShare {
public:
    virtual ~DelegateForShare() = default;
    virtual void handleFinish() = 0;
};
