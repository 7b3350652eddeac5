#include "backup/screens/MobileBackUpViewController.h"

#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

namespace {

MobileBackUpViewController::ScreenMaker& mobileContactsMaker() {
    static MobileBackUpViewController::ScreenMaker maker;
    return maker;
}

platform::ui::Nib::Objects buildMobileBackUpPage(const std::shared_ptr<platform::Object>& owner) {
    using namespace platform::ui;
    const auto bounds = Screen::main().bounds();
    const double width = bounds.size.width;
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(platform::Color::rgb(242, 242, 242));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const std::weak_ptr<MobileBackUpViewController> weak = std::dynamic_pointer_cast<MobileBackUpViewController>(owner);
    const auto entry = [&](double y, const std::string& title, void (MobileBackUpViewController::*action)()) {
        auto row = std::make_shared<View>(platform::Rect{0, y, width, 60});
        row->setBackgroundColor(platform::Color::white());
        row->setAutoresizingMask(View::FlexibleWidth);
        auto text = std::make_shared<Label>(platform::Rect{15, 0, 200, 60});
        text->setText(title);
        text->setFont(platform::Font::system(16));
        row->addSubview(text);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(owner, [weak, action](GestureRecognizer&) {
            if (const auto page = weak.lock()) ((*page).*action)();
        });
        row->addGestureRecognizer(tap);
        root->addSubview(row);
        return row;
    };
    auto photos = entry(80, "照片备份", &MobileBackUpViewController::photoLibrary_Click);
    entry(150, "通讯录备份", &MobileBackUpViewController::contact_Click);
    auto state = std::make_shared<Label>(platform::Rect{width - 115, 0, 100, 60});
    state->setTextAlignment(platform::TextAlignment::Right);
    state->setTextColor(platform::Color::rgb(136, 136, 136));
    state->setAutoresizingMask(View::FlexibleLeftMargin);
    photos->addSubview(state);
    if (const auto page = weak.lock()) page->autoBakImg = state;
    return Nib::Objects{root};
}

CV_REGISTER_NIB(MobileBackUpViewController::kNibName, buildMobileBackUpPage);

}  // namespace

MobileBackUpViewController::MobileBackUpViewController() : ViewController(kNibName) {}

void MobileBackUpViewController::setContactsBackupMaker(ScreenMaker maker) { mobileContactsMaker() = std::move(maker); }

void MobileBackUpViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    setTitle("手机助手");
    auto line = std::make_shared<platform::ui::Layer>();
    line->setFrame({0, 64, view()->bounds().size.width, 0.1});
    line->setBackgroundColor(platform::Color::rgb(209, 209, 209));
    view()->layer()->addSublayer(line);
}

void MobileBackUpViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    autoBakImg->setText(PhotoAutoBackupService::instance().enableAutoBackup() ? "已开启" : "未开启");
}

void MobileBackUpViewController::photoLibrary_Click() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<PhotoBackUpViewController>(), true);
}

void MobileBackUpViewController::contact_Click() {
    const auto navigation = navigationController();
    if (!navigation || !mobileContactsMaker()) return;
    if (auto screen = mobileContactsMaker()()) navigation->pushViewController(std::move(screen), true);
}

void MobileBackUpViewController::backPopAction() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}
