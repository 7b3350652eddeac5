#include "files/CloudFileOperControl.h"

#include <string>

#include "files/FileOper.h"
#include "files/OperDelegate.h"
#include "platform/graphics/color.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

std::string titleOf(const FileOper& oper) {
    if (oper.operType() == CloudFileOperControl::kMoreOperType) return "更多";
    const auto resource = CloudFileOperResourceManager::instance().fileOperRersourceForType(oper.operType());
    return resource ? resource->opName : std::to_string(oper.operType());
}

std::shared_ptr<Button> makeButton(const std::shared_ptr<FileOper>& oper, const std::weak_ptr<CloudFileOperControl>& owner) {
    auto button = std::make_shared<Button>();
    button->setTitle(titleOf(*oper));
    button->setTitleColor(Color::rgb(102, 102, 102));
    button->setEnabled(oper->operState() == FileOper::kEnabled);
    button->addAction("clickOper:", ControlEvents::TouchUpInside, [owner, oper](auto&, const auto*) {
        if (const auto control = owner.lock()) control->selectOper(oper);
    });
    return button;
}

}  // namespace

CloudFileOperControl::CloudFileOperControl() = default;

CloudFileOperControl::~CloudFileOperControl() {
    if (popListView_) popListView_->removeFromSuperview();
}

void CloudFileOperControl::setOperList(const OperList& operList) {
    toolOperList_.clear();
    popOperList_.clear();
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(maxToolButtonCount_, 1));
    if (operList.size() <= count) {
        toolOperList_ = operList;
    } else {
        toolOperList_.assign(operList.begin(), operList.begin() + static_cast<std::ptrdiff_t>(count - 1));
        toolOperList_.push_back(FileOper::FileOperWithType(kMoreOperType));
        popOperList_.assign(operList.begin() + static_cast<std::ptrdiff_t>(count - 1), operList.end());
    }
    hidePopList();
    if (toolView_) rebuildButtons();
}

std::shared_ptr<View> CloudFileOperControl::getToolView() {
    if (!toolView_) {
        toolView_ = std::make_shared<View>(Rect(0, 0, 320, kToolViewHeight));
        toolView_->setBackgroundColor(Color::rgb(248, 248, 248));
        rebuildButtons();
    }
    return toolView_;
}

void CloudFileOperControl::rebuildButtons() {
    for (const auto& old : std::vector<std::shared_ptr<View>>(toolView_->subviews())) old->removeFromSuperview();
    const auto count = toolOperList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto button = makeButton(toolOperList_[i], weak_from_this());
        // Equal shares of the bar's width, following it.
        const double share = 1.0 / static_cast<double>(count);
        const double width = toolView_->bounds().width() * share;
        button->setFrame({width * static_cast<double>(i), 0, width, toolView_->bounds().height()});
        button->setAutoresizingMask(1 | 2 | 4 | 16);
        toolView_->addSubview(button);
    }
}

void CloudFileOperControl::selectOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (oper->operType() == kMoreOperType) {
        if (popListView_)
            hidePopList();
        else
            showPopList();
        return;
    }
    hidePopList();
    if (const auto delegate = operDelegate_.lock()) delegate->didSelecteOper(oper);
}

void CloudFileOperControl::showPopList() {
    if (!toolView_ || popOperList_.empty()) return;
    const auto host = toolView_->superview();
    if (!host) return;
    const double height = kPopRowHeight * static_cast<double>(popOperList_.size());
    const Rect bar = toolView_->frame();
    popListView_ = std::make_shared<View>(Rect(bar.maxX() - 120, bar.maxY(), 120, height));
    popListView_->setBackgroundColor(Color::white());
    for (std::size_t i = 0; i < popOperList_.size(); ++i) {
        auto button = makeButton(popOperList_[i], weak_from_this());
        button->setFrame({0, kPopRowHeight * static_cast<double>(i), 120, kPopRowHeight});
        popListView_->addSubview(button);
    }
    host->addSubview(popListView_);
}

void CloudFileOperControl::hidePopList() {
    if (!popListView_) return;
    popListView_->removeFromSuperview();
    popListView_.reset();
}
