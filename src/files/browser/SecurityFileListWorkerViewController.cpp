/*
 * Stand-alone screen controllers that store the block given at creation and run it when finish(),
 * choose() or pageDidFinish() is called; an empty block is skipped.
 */
#include "files/browser/SecurityFileListWorkerViewController.h"

#include <utility>


SafeMobileModifyController::SafeMobileModifyController(std::function<void(bool)> completion)
    : completion_(std::move(completion)) {}

std::shared_ptr<SafeMobileModifyController> SafeMobileModifyController::initSafeMobileModify(
    std::function<void(bool)> completion) {
    return std::make_shared<SafeMobileModifyController>(std::move(completion));
}

void SafeMobileModifyController::finish(bool success) {
    // The block is kept after it has run, so a second call reports a second time.
    if (completion_) completion_(success);
}

// Title, type and pop-box flag are const members: they are fixed here, before viewDidLoad() reads
// the title.
SafeMobileResultController::SafeMobileResultController(std::string title, std::int64_t type, bool popBox,
                                                       std::function<void(bool)> resultBlock)
    : resultTitle(std::move(title)), popViewType(type), showPopBox(popBox), resultBlock_(std::move(resultBlock)) {}

std::shared_ptr<SafeMobileResultController> SafeMobileResultController::initSafeMbileResultView(
    const std::string& title, std::int64_t popViewType, bool showPopBox, std::function<void(bool)> resultBlock) {
    return std::make_shared<SafeMobileResultController>(title, popViewType, showPopBox, std::move(resultBlock));
}

void SafeMobileResultController::viewDidLoad() {
    // The base class loads first, so the title set next is the one that remains.
    CloudBaseController::viewDidLoad();
    setTitle(resultTitle);
}

void SafeMobileResultController::choose(bool giveUp) {
    if (resultBlock_) resultBlock_(giveUp);
}

SafeQustionWebViewController::SafeQustionWebViewController(std::function<void()> completion, std::int64_t type)
    : safeQustionType(type), completion_(std::move(completion)) {}

std::shared_ptr<SafeQustionWebViewController> SafeQustionWebViewController::initSafeQustionWebView(
    std::function<void()> completion, std::int64_t safeQustionType) {
    return std::make_shared<SafeQustionWebViewController>(std::move(completion), safeQustionType);
}

// loadURL() only stores the address and starts nothing, so the completion depends on this method
// being called from outside.
void SafeQustionWebViewController::pageDidFinish() {
    if (completion_) completion_();
}
