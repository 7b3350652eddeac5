// A view controller that logs its life cycle as "<name> <event>" ("+" marks animated callbacks),
// for the controller, container and presentation tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

namespace uitest {

using Log = std::vector<std::string>;

class LoggingController : public platform::ui::ViewController {
public:
    LoggingController(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    const std::string& name() const { return name_; }

    void loadView() override {
        log_.push_back(name_ + " loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
    void viewWillAppear(bool animated) override { log_.push_back(name_ + " willAppear" + (animated ? "+" : "")); }
    void viewDidAppear(bool animated) override { log_.push_back(name_ + " didAppear" + (animated ? "+" : "")); }
    void viewWillDisappear(bool animated) override {
        log_.push_back(name_ + " willDisappear" + (animated ? "+" : ""));
    }
    void viewDidDisappear(bool animated) override { log_.push_back(name_ + " didDisappear" + (animated ? "+" : "")); }
    void willMoveToParentViewController(ViewController* parent) override {
        log_.push_back(name_ + (parent ? " willMoveTo" : " willLeave"));
    }
    void didMoveToParentViewController(ViewController* parent) override {
        log_.push_back(name_ + (parent ? " didMoveTo" : " didLeave"));
    }

private:
    std::string name_;
    Log& log_;
};

// UI tests on controllers: logging controllers and a window to show them in.
class ControllerTest : public UiTest {
protected:
    std::shared_ptr<LoggingController> make(std::string name) {
        return std::make_shared<LoggingController>(std::move(name), log);
    }
    // The log so far, which is then emptied.
    Log take() { return std::exchange(log, {}); }
    // A shown window (kept until the next call or the end of the test) with `root` as its root
    // controller; the log starts afresh.
    std::shared_ptr<platform::ui::Window> showRoot(const std::shared_ptr<platform::ui::ViewController>& root) {
        shownWindow = showWindow();
        shownWindow->setRootViewController(root);
        log.clear();
        return shownWindow;
    }

    Log log;
    std::shared_ptr<platform::ui::Window> shownWindow;
};

}  // namespace uitest
