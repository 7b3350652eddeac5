#include "shell/CloudMainController.h"

CV_REGISTER_CLASS(CloudMainController, "CloudMainController", "UIViewController");

CloudMainController::CloudMainController() : ViewController("CloudMainController") {}
