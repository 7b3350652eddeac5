// The service agreement, twice: the local text page "服务协议" (the bundle's "announcement_doc.txt"),
// reached from the about page and the service-terms page, and the tablet's web page
// "Aurin云服务协议", which loads "/licence/service_agreement.html" of the service's web host and
// which the tablet share sheet makes by name. Main thread.
#pragma once

#include <memory>

#include "discovery/web/SquareViewController_iPad.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class TextView;
}

class AgreementServiceViewController : public CloudBaseController {
public:
    static constexpr const char* kTitle = "服务协议";
    static constexpr platform::Size kPopoverSize{450, 400};

    AgreementServiceViewController();
    void viewDidLoad() override;

    std::shared_ptr<platform::ui::TextView> agreeTxtview;
};

class ProtocolViewController_iPad : public SquareViewController_iPad {
public:
    static constexpr const char* kTitle = "Aurin云服务协议";
    static constexpr const char* kAgreementPath = "/licence/service_agreement.html";

    std::string getTopViewTitle() const override { return kTitle; }
    void initUrl() override;
};

// Links the tablet agreement page in, so that it can be made by name.
void registerProtocolViewController();
