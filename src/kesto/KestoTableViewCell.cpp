/*
 * Builds the table rows in code, registers each builder under the name of its row class, and lets
 * a manager create, remember and fill rows. A request for a kind runs from getTableCell through
 * createTableCell, which loads the layout by name; the result is cast to its row class, stored in
 * the manager's field for that class, and stripped of the parts the kind does not show. Apart from
 * the title and the control view, later calls on the manager pick their row by
 * currentTableCellType, so getTableCell has to come first. Kinds that share a row class also share
 * a field, so making one replaces the other as the target.
 */
#include "kesto/KestoTableViewCell.h"

#include "kesto/KestoUEDControls.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/switch.h"

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

namespace {

// The builders place their parts for a row 320 wide, and the x values below are derived from that.
// Parts with a flexible left margin keep their distance from the right edge when the row becomes
// wider.
constexpr double kRowWidth = 320, kSingleHeight = 44, kMultiHeight = 64;
constexpr const char* kArrowImage = "KestoTableViewCell.bundle/KestoArrow.png";

// A null label is ignored, so the manager can pass on whatever its lookup gives, including null
// for a kind without such a label.
void setText(const std::shared_ptr<Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// A missing label reads as an empty string, so a caller cannot tell it from a label without text.
std::string textOf(const std::shared_ptr<Label>& label) { return label ? label->text() : std::string(); }

// Sets the text and fits the label's width to it on one line, keeping position and height.
void setFittedText(const std::shared_ptr<Label>& label, std::string text) {
    // The manager hands in null for kinds without a fitted label, such as the title row, and the
    // lines below would dereference it.
    if (!label) return;
    label->setText(std::move(text));
    platform::TextStyle style;
    style.font = label->font();
    // One line makes the measured width that of the whole unwrapped text.
    style.numberOfLines = 1;
    const Rect f = label->frame();
    // The text is read back from the label because the argument was moved from above. The frame is
    // a copy, so origin and height return unchanged.
    label->setFrame({f.origin, {platform::measureText(label->text(), style).width, f.height()}});
}

// An empty image is dropped as well as a null view: the old picture stays, and passing an empty
// image does not clear it.
void setImage(const std::shared_ptr<ImageView>& view, const Image& image) {
    if (view && image) view->setImage(image);
}

// If the lookup yields an empty image, setImage skips it and the view keeps what it showed.
void setImageNamed(const std::shared_ptr<ImageView>& view, std::string_view name) {
    setImage(view, Image::named(name));
}

// Takes the View base, so labels and image views both convert to it at the call.
void hide(const std::shared_ptr<View>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

// --- The layouts ---

template <class Cell>
std::shared_ptr<Cell> makeCell(double height) {
    // The row comes back with its part fields still null. The builder has to fill them, since the
    // row's setters silently do nothing on a null part.
    auto cell = std::make_shared<Cell>();
    cell->setFrame({0, 0, kRowWidth, height});
    return cell;
}

std::shared_ptr<Label> addLabel(const platform::ui::TableViewCell& cell, Rect frame, double size, Color color,
                                platform::TextAlignment alignment = platform::TextAlignment::Left) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    // A right-aligned label moves with the right edge. In the two-label row it spans 160 to 305 of
    // 320; at a width of 375 it spans 215 to 360 and keeps its margin of 15.
    if (alignment == platform::TextAlignment::Right) label->setAutoresizingMask(View::FlexibleLeftMargin);
    cell.contentView()->addSubview(label);
    return label;
}

// Without a name the view starts with no picture, as the head images and the badge do; a head
// image is supplied later through the row's setters.
std::shared_ptr<ImageView> addImage(const platform::ui::TableViewCell& cell, Rect frame, std::string_view name = {},
                                    unsigned mask = View::AutoresizingNone) {
    auto view = std::make_shared<ImageView>(frame);
    // Keeps the proportions of a picture that does not match the frame, instead of stretching it.
    view->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    if (!name.empty()) view->setImage(Image::named(name));
    view->setAutoresizingMask(mask);
    cell.contentView()->addSubview(view);
    return view;
}

// Centres the 8 by 14 arrow vertically: a height of 44 gives y = 15, a height of 64 gives y = 25.
// It spans x 292 to 300, so text beside it has to end before 292.
std::shared_ptr<ImageView> addArrow(const platform::ui::TableViewCell& cell, double height) {
    return addImage(cell, {kRowWidth - 28, (height - 14) / 2, 8, 14}, kArrowImage, View::FlexibleLeftMargin);
}

const Color kTextColor = Color::rgb(51, 51, 51);
const Color kDetailColor = Color::rgb(136, 136, 136);

// Wraps the row as the single top-level object of its layout. createTableCell takes the first
// object, so the row has to stay first if more are added.
platform::ui::Nib::Objects cellObjects(std::shared_ptr<platform::ui::TableViewCell> cell) { return {std::move(cell)}; }

// The name has to equal the string getTableCell passes for this class, and the class made here has
// to match the field there; otherwise the load or the cast gives null.
CV_REGISTER_NIB("KestoSingleTitleViewCell", [](const auto&) {
    auto cell = makeCell<KestoSingleTitleViewCell>(kSingleHeight);
    cell->titleLab = addLabel(*cell, {15, 0, kRowWidth - 30, kSingleHeight}, 16, kTextColor);
    return cellObjects(cell);
});

// Fills the two labels for the plain row and for the arrow row, which derives from it. rightEnd is
// the x at which the right label stops: 305 gives it a width of 145, 284 a width of 124.
void buildTwoLabels(KestoSingleTwoLableTableViewCell& cell, double rightEnd) {
    cell.leftLab = addLabel(cell, {15, 0, 140, kSingleHeight}, 16, kTextColor);
    cell.rightLab = addLabel(cell, {160, 0, rightEnd - 160, kSingleHeight}, 14, kDetailColor, platform::TextAlignment::Right);
}

CV_REGISTER_NIB("KestoSingleTwoLableTableViewCell", [](const auto&) {
    auto cell = makeCell<KestoSingleTwoLableTableViewCell>(kSingleHeight);
    buildTwoLabels(*cell, kRowWidth - 15);
    return cellObjects(cell);
});

CV_REGISTER_NIB("KestoSingleArrowHeadTableViewCell", [](const auto&) {
    auto cell = makeCell<KestoSingleArrowHeadTableViewCell>(kSingleHeight);
    // The right label ends at 320 - 36 = 284, which leaves a gap of 8 before the arrow at 292.
    buildTwoLabels(*cell, kRowWidth - 36);
    cell->arrowImage = addArrow(*cell, kSingleHeight);
    return cellObjects(cell);
});

CV_REGISTER_NIB("KestoSingleSwitchTableViewCell", [](const auto&) {
    auto cell = makeCell<KestoSingleSwitchTableViewCell>(kSingleHeight);
    cell->leftLab = addLabel(*cell, {15, 0, 200, kSingleHeight}, 16, kTextColor);
    const auto size = platform::ui::Switch::kSize;
    // The right edge of the switch lies at 305 whatever its size, and half of the spare height
    // goes above it.
    cell->switchCtrl = std::make_shared<platform::ui::Switch>(
        Rect{kRowWidth - 15 - size.width, (kSingleHeight - size.height) / 2, size.width, size.height});
    cell->switchCtrl->setAutoresizingMask(View::FlexibleLeftMargin);
    // The row owns the switch and the switch keeps this action, so a strong capture would form a
    // cycle and the row would not be freed.
    const std::weak_ptr<KestoSingleSwitchTableViewCell> weakCell = cell;
    cell->switchCtrl->addAction("switchAction:", platform::ui::ControlEvents::ValueChanged,
                                [weakCell](platform::ui::Control&, const platform::ui::Event*) {
                                    // The locked pointer also keeps the row alive while its
                                    // callback runs.
                                    if (auto c = weakCell.lock()) c->switchAction();
                                });
    cell->contentView()->addSubview(cell->switchCtrl);
    return cellObjects(cell);
});

CV_REGISTER_NIB("KestoSingleImageTableViewCell", [](const auto&) {
    auto cell = makeCell<KestoSingleImageTableViewCell>(kSingleHeight);
    cell->headImage = addImage(*cell, {15, 7, 30, 30});
    cell->leftLab = addLabel(*cell, {55, 0, 120, kSingleHeight}, 16, kTextColor);
    // The badge has no picture; its background colour is what shows. Width and height are equal
    // because awakeFromNib rounds it by half the width.
    cell->BadgeImage = addImage(*cell, {180, 17, 10, 10});
    cell->BadgeImage->setBackgroundColor(Color::rgb(237, 28, 36));
    // Starts 5 after the badge, which ends at 190, and stops at 284 before the arrow, so it is 89
    // wide.
    cell->rightLab = addLabel(*cell, {195, 0, kRowWidth - 36 - 195, kSingleHeight}, 14, kDetailColor,
                              platform::TextAlignment::Right);
    cell->arrowImage = addArrow(*cell, kSingleHeight);
    // Has to follow the creation of BadgeImage: awakeFromNib returns early without it, and the
    // badge would stay square.
    cell->awakeFromNib();
    return cellObjects(cell);
});

// Both labels start at textX and end at 284, before the arrow. A textX of 15 gives a width of 269;
// 65, used beside a head image, gives 219.
void buildMultiline(KestoMultilineTwoLabCell& cell, double textX) {
    cell.fileNameLab = addLabel(cell, {textX, 10, kRowWidth - 36 - textX, 22}, 16, kTextColor);
    cell.contentLab = addLabel(cell, {textX, 34, kRowWidth - 36 - textX, 20}, 13, kDetailColor);
    cell.arrowImage = addArrow(cell, kMultiHeight);
}

CV_REGISTER_NIB("KestoMultilineTwoLabCell", [](const auto&) {
    auto cell = makeCell<KestoMultilineTwoLabCell>(kMultiHeight);
    buildMultiline(*cell, 15);
    return cellObjects(cell);
});

CV_REGISTER_NIB("KestoMultlineImageCell", [](const auto&) {
    auto cell = makeCell<KestoMultlineImageCell>(kMultiHeight);
    cell->headImage = addImage(*cell, {15, 12, 40, 40});
    // The labels and the arrow are inherited fields, so the shared builder can fill them. The head
    // image ends at 55, which leaves a gap of 10 before the text.
    buildMultiline(*cell, 65);
    return cellObjects(cell);
});

CV_REGISTER_NIB("KestoMultlineButtonCell", [](const auto&) {
    auto cell = makeCell<KestoMultlineButtonCell>(kMultiHeight);
    cell->headImage = addImage(*cell, {15, 12, 40, 40});
    // This class does not derive from the two-label row and has no arrow, so its labels are placed
    // here. They end at 215, 10 before ctrlView, which spans 225 to 305.
    cell->fileNameLab = addLabel(*cell, {65, 10, 150, 22}, 16, kTextColor);
    cell->contentLab = addLabel(*cell, {65, 34, 150, 20}, 13, kDetailColor);
    cell->ctrlView = std::make_shared<View>(Rect{kRowWidth - 95, 12, 80, 40});
    cell->ctrlView->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->contentView()->addSubview(cell->ctrlView);
    return cellObjects(cell);
});

// Relies on the kinds running from 0 to 12 without gaps. A kind added after the last one has to
// become the new bound, or getTableCell rejects it.
bool isKind(std::int64_t type) { return type >= 0 && type <= KestoTableCellTypeMultilineButton; }

}  // namespace

// --- Rows ---

void KestoSingleTitleViewCell::setTitleText(std::string text) { setText(titleLab, std::move(text)); }
std::string KestoSingleTitleViewCell::getTitleText() const { return textOf(titleLab); }

void KestoSingleTwoLableTableViewCell::setCaptionText(std::string text) { setText(leftLab, std::move(text)); }
std::string KestoSingleTwoLableTableViewCell::getCaptionText() const { return textOf(leftLab); }
void KestoSingleTwoLableTableViewCell::setContentText(std::string text) { setText(rightLab, std::move(text)); }
std::string KestoSingleTwoLableTableViewCell::getContentText() const { return textOf(rightLab); }
// Hiding does not remove the label: this row's setContentText still changes its text.
void KestoSingleTwoLableTableViewCell::setHiddenContentLab(bool hidden) { hide(rightLab, hidden); }

void KestoSingleArrowHeadTableViewCell::setArrowIcone(std::string_view imageName) { setImageNamed(arrowImage, imageName); }
void KestoSingleArrowHeadTableViewCell::setArrowImageIcone(const Image& image) { setImage(arrowImage, image); }

void KestoSingleSwitchTableViewCell::setCaptionText(std::string text) { setText(leftLab, std::move(text)); }
std::string KestoSingleSwitchTableViewCell::getCaptionText() const { return textOf(leftLab); }
void KestoSingleSwitchTableViewCell::setSwitchCtrlState(bool on) {
    if (switchCtrl) switchCtrl->setOn(on);
}
// A row without a switch reads as off.
bool KestoSingleSwitchTableViewCell::getSwitchCtrlState() const { return switchCtrl && switchCtrl->isOn(); }
// Reached from the switch's value-changed action. The state is read at that moment, so the
// callback gets the new value; without a callback the change is simply not reported.
void KestoSingleSwitchTableViewCell::switchAction() {
    if (resultBlock) resultBlock(getSwitchCtrlState());
}

// Unlike the plain rows, whose caption keeps its built width, this one resizes its label with
// every new text.
void KestoSingleImageTableViewCell::setCaptionText(std::string text) { setFittedText(leftLab, std::move(text)); }
std::string KestoSingleImageTableViewCell::getCaptionText() const { return textOf(leftLab); }
void KestoSingleImageTableViewCell::setContentText(std::string text) { setText(rightLab, std::move(text)); }
std::string KestoSingleImageTableViewCell::getContentText() const { return textOf(rightLab); }
void KestoSingleImageTableViewCell::setHeadImageName(std::string_view imageName) { setImageNamed(headImage, imageName); }
void KestoSingleImageTableViewCell::setHeadImageIcone(const Image& image) { setImage(headImage, image); }
void KestoSingleImageTableViewCell::setArrowIcone(std::string_view imageName) { setImageNamed(arrowImage, imageName); }
void KestoSingleImageTableViewCell::setArrowImageIcone(const Image& image) { setImage(arrowImage, image); }
void KestoSingleImageTableViewCell::setHiddenBadgeImage(bool hidden) { hide(BadgeImage, hidden); }
void KestoSingleImageTableViewCell::setHiddenContentLab(bool hidden) { hide(rightLab, hidden); }
// Runs at the end of the layout builder. The radius is computed once from the current width (10 /
// 2 = 5, a full circle), so a later resize of the badge needs it set again.
void KestoSingleImageTableViewCell::awakeFromNib() {
    if (!BadgeImage) return;
    BadgeImage->setClipsToBounds(true);
    BadgeImage->layer()->setCornerRadius(BadgeImage->frame().width() / 2);
}

void KestoMultilineTwoLabCell::setFileNameText(std::string text) { setFittedText(fileNameLab, std::move(text)); }
std::string KestoMultilineTwoLabCell::getFileNameText() const { return textOf(fileNameLab); }
void KestoMultilineTwoLabCell::setContentText(std::string text) { setText(contentLab, std::move(text)); }
std::string KestoMultilineTwoLabCell::getContentText() const { return textOf(contentLab); }
void KestoMultilineTwoLabCell::setArrowIcone(std::string_view imageName) { setImageNamed(arrowImage, imageName); }
void KestoMultilineTwoLabCell::setArrowImageIcone(const Image& image) { setImage(arrowImage, image); }

void KestoMultlineImageCell::setHeadIcone(std::string_view imageName) { setImageNamed(headImage, imageName); }
void KestoMultlineImageCell::setHeadImageIcone(const Image& image) { setImage(headImage, image); }
// The arrow belongs to the base row and stays in place when hidden, so it can be shown again.
void KestoMultlineImageCell::setHiddenArrowImage(bool hidden) { hide(arrowImage, hidden); }

void KestoMultlineButtonCell::setFileNameText(std::string text) { setFittedText(fileNameLab, std::move(text)); }
std::string KestoMultlineButtonCell::getFileNameText() const { return textOf(fileNameLab); }
void KestoMultlineButtonCell::setContentText(std::string text) { setText(contentLab, std::move(text)); }
std::string KestoMultlineButtonCell::getContentText() const { return textOf(contentLab); }
void KestoMultlineButtonCell::setHeadIcone(std::string_view imageName) { setImageNamed(headImage, imageName); }
void KestoMultlineButtonCell::setHeadImageIcone(const Image& image) { setImage(headImage, image); }

// --- The manager ---

std::shared_ptr<platform::Object> KestoTableViewCellManage::createTableCell(std::string_view name) {
    // The bundle is checked first, so nothing is loaded when the resources are missing; an
    // unregistered name is refused next. Both give null, which getTableCell passes on to its
    // caller.
    if (!KestoUEDControls::resourcesBundleWithName("KestoTableViewCell")) return nullptr;
    if (!platform::ui::Nib::exists(name)) return nullptr;
    // shared_from_this needs a manager that is already held by a shared_ptr; on one that is not,
    // it throws.
    const auto objects = platform::ui::Nib::load(name, shared_from_this());
    return objects.empty() ? nullptr : objects.front();
}

std::shared_ptr<platform::ui::TableViewCell> KestoTableViewCellManage::getTableCell(std::int64_t type) {
    // Stored before the check on purpose of the accessors: after getTableCell(13), which returns
    // null, their switches match no kind and getContentText gives an empty string rather than the
    // text of an earlier row.
    currentTableCellType = type;
    if (!isKind(type)) return nullptr;
    // Makes a new row on every call and overwrites the field even when loading or the cast fails.
    // An earlier row of that class is then no longer reachable through the manager, though a table
    // that holds it keeps it.
    const auto make = [this]<class Cell>(std::shared_ptr<Cell>& field, const char* name) {
        field = std::dynamic_pointer_cast<Cell>(createTableCell(name));
        return field;
    };
    switch (type) {
    case KestoTableCellTypeSingleTitle: return make(singleTitleCell, "KestoSingleTitleViewCell");
    case KestoTableCellTypeSingleTwoLabel:
    case KestoTableCellTypeSingleLabel: {
        auto cell = make(singleTwoTableCell, "KestoSingleTwoLableTableViewCell");
        // The label exists but is hidden. contentLabel gives null for this kind, so the manager
        // does not write to it either.
        if (cell && type == KestoTableCellTypeSingleLabel) cell->setHiddenContentLab(true);
        return cell;
    }
    case KestoTableCellTypeSingleArrow:
    case KestoTableCellTypeSingleArrowNoContent: {
        auto cell = make(singleArrowCell, "KestoSingleArrowHeadTableViewCell");
        if (cell && type == KestoTableCellTypeSingleArrowNoContent) cell->setHiddenContentLab(true);
        return cell;
    }
    case KestoTableCellTypeSingleSwitch: {
        auto cell = make(singleSwitchCell, "KestoSingleSwitchTableViewCell");
        if (cell) {
            // The manager holds the row in singleSwitchCell and the row holds this callback, so a
            // strong capture would keep both alive for good.
            const std::weak_ptr<KestoTableViewCellManage> weakSelf = shared_from_this();
            cell->resultBlock = [weakSelf](bool on) {
                // switchBlcok is looked up when the switch changes, so it may be set or replaced
                // after the row was made.
                if (auto self = weakSelf.lock(); self && self->switchBlcok) self->switchBlcok(on);
            };
        }
        return cell;
    }
    case KestoTableCellTypeSingleImage:
    case KestoTableCellTypeSingleImageNoContent:
    case KestoTableCellTypeSingleImageNoContentNoBadge: {
        auto cell = make(singleImageCell, "KestoSingleImageTableViewCell");
        // The three kinds strip the same layout step by step: 6 keeps everything, 7 hides the
        // right label, 8 hides the badge too.
        if (cell && type != KestoTableCellTypeSingleImage) cell->setHiddenContentLab(true);
        if (cell && type == KestoTableCellTypeSingleImageNoContentNoBadge) cell->setHiddenBadgeImage(true);
        return cell;
    }
    case KestoTableCellTypeMultilineTwoLabel: return make(multilineTwoLabCell, "KestoMultilineTwoLabCell");
    case KestoTableCellTypeMultilineImage:
    case KestoTableCellTypeMultilineImageNoArrow: {
        auto cell = make(multlineImageCell, "KestoMultlineImageCell");
        if (cell && type == KestoTableCellTypeMultilineImageNoArrow) cell->setHiddenArrowImage(true);
        return cell;
    }
    // After the isKind check, the one value left for this branch is the multi-line button kind. A
    // new kind without its own case would also end up here.
    default: return make(multlineButtonCell, "KestoMultlineButtonCell");
    }
}

// Gives the label whose width is fitted to its text. Kinds 0 to 5 give null: setFileNameText
// handles 1 to 5 itself, and a title row is filled through setTitleText.
std::shared_ptr<Label> KestoTableViewCellManage::getTableFileNameObject() const {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleImage:
    case KestoTableCellTypeSingleImageNoContent:
    case KestoTableCellTypeSingleImageNoContentNoBadge: return singleImageCell ? singleImageCell->leftLab : nullptr;
    case KestoTableCellTypeMultilineTwoLabel: return multilineTwoLabCell ? multilineTwoLabCell->fileNameLab : nullptr;
    case KestoTableCellTypeMultilineImage:
    case KestoTableCellTypeMultilineImageNoArrow: return multlineImageCell ? multlineImageCell->fileNameLab : nullptr;
    case KestoTableCellTypeMultilineButton: return multlineButtonCell ? multlineButtonCell->fileNameLab : nullptr;
    default: return nullptr;
    }
}

// Lists just the kinds that show a content label. Kinds 2, 4, 7 and 8 have one that is hidden, so
// they fall to null: setting does nothing and reading gives an empty string.
std::shared_ptr<Label> KestoTableViewCellManage::contentLabel() const {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleTwoLabel: return singleTwoTableCell ? singleTwoTableCell->rightLab : nullptr;
    case KestoTableCellTypeSingleArrow: return singleArrowCell ? singleArrowCell->rightLab : nullptr;
    case KestoTableCellTypeSingleImage: return singleImageCell ? singleImageCell->rightLab : nullptr;
    case KestoTableCellTypeMultilineTwoLabel: return multilineTwoLabCell ? multilineTwoLabCell->contentLab : nullptr;
    case KestoTableCellTypeMultilineImage:
    case KestoTableCellTypeMultilineImageNoArrow: return multlineImageCell ? multlineImageCell->contentLab : nullptr;
    case KestoTableCellTypeMultilineButton: return multlineButtonCell ? multlineButtonCell->contentLab : nullptr;
    default: return nullptr;
    }
}

// Kinds without content still have their arrow. The multi-line image kind without an arrow is left
// out, so its hidden view is not changed.
std::shared_ptr<ImageView> KestoTableViewCellManage::arrowView() const {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleArrow:
    case KestoTableCellTypeSingleArrowNoContent: return singleArrowCell ? singleArrowCell->arrowImage : nullptr;
    case KestoTableCellTypeSingleImage:
    case KestoTableCellTypeSingleImageNoContent:
    case KestoTableCellTypeSingleImageNoContentNoBadge: return singleImageCell ? singleImageCell->arrowImage : nullptr;
    case KestoTableCellTypeMultilineTwoLabel: return multilineTwoLabCell ? multilineTwoLabCell->arrowImage : nullptr;
    case KestoTableCellTypeMultilineImage: return multlineImageCell ? multlineImageCell->arrowImage : nullptr;
    default: return nullptr;
    }
}

// Hiding the content, the badge or the arrow does not affect the head image, so those variants
// share a case with their full kind.
std::shared_ptr<ImageView> KestoTableViewCellManage::getTableHeadIconeObject() const {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleImage:
    case KestoTableCellTypeSingleImageNoContent:
    case KestoTableCellTypeSingleImageNoContentNoBadge: return singleImageCell ? singleImageCell->headImage : nullptr;
    case KestoTableCellTypeMultilineImage:
    case KestoTableCellTypeMultilineImageNoArrow: return multlineImageCell ? multlineImageCell->headImage : nullptr;
    case KestoTableCellTypeMultilineButton: return multlineButtonCell ? multlineButtonCell->headImage : nullptr;
    default: return nullptr;
    }
}

// Kinds 1 to 5 set the text and leave the label's width alone. The rest go through the fitted
// path, where a null label, as for a title row or a value that is no kind, ends the call without
// effect.
void KestoTableViewCellManage::setFileNameText(std::string text) {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleTwoLabel:
    case KestoTableCellTypeSingleLabel:
        if (singleTwoTableCell) singleTwoTableCell->setCaptionText(std::move(text));
        break;
    case KestoTableCellTypeSingleArrow:
    case KestoTableCellTypeSingleArrowNoContent:
        if (singleArrowCell) singleArrowCell->setCaptionText(std::move(text));
        break;
    case KestoTableCellTypeSingleSwitch:
        if (singleSwitchCell) singleSwitchCell->setCaptionText(std::move(text));
        break;
    default: setFittedText(getTableFileNameObject(), std::move(text)); break;
    }
}

// Has to group the kinds as setFileNameText does, so that a caption is read from the row it was
// written to.
std::string KestoTableViewCellManage::getFileNameText() const {
    switch (currentTableCellType) {
    case KestoTableCellTypeSingleTwoLabel:
    case KestoTableCellTypeSingleLabel: return singleTwoTableCell ? singleTwoTableCell->getCaptionText() : "";
    case KestoTableCellTypeSingleArrow:
    case KestoTableCellTypeSingleArrowNoContent: return singleArrowCell ? singleArrowCell->getCaptionText() : "";
    case KestoTableCellTypeSingleSwitch: return singleSwitchCell ? singleSwitchCell->getCaptionText() : "";
    default: return textOf(getTableFileNameObject());
    }
}

void KestoTableViewCellManage::setContentText(std::string text) { setText(contentLabel(), std::move(text)); }
std::string KestoTableViewCellManage::getContentText() const { return textOf(contentLabel()); }
void KestoTableViewCellManage::setArrowIconeName(std::string_view imageName) { setImageNamed(arrowView(), imageName); }
void KestoTableViewCellManage::setArrowIconeImage(const Image& image) { setImage(arrowView(), image); }
void KestoTableViewCellManage::setHeadIconeName(std::string_view imageName) {
    setImageNamed(getTableHeadIconeObject(), imageName);
}
void KestoTableViewCellManage::setHeadIconeImage(const Image& image) { setImage(getTableHeadIconeObject(), image); }

// Does nothing until a title row has been made, and the text is not kept for a later one.
void KestoTableViewCellManage::setTitleText(std::string text) {
    if (singleTitleCell) singleTitleCell->setTitleText(std::move(text));
}
std::string KestoTableViewCellManage::getTitleText() const {
    return singleTitleCell ? singleTitleCell->getTitleText() : std::string();
}
// Every multi-line button row has its own view, so fetch it again after getTableCell has made
// another row; one obtained earlier still belongs to the earlier row.
std::shared_ptr<View> KestoTableViewCellManage::getMultlineCtrlViewObject() const {
    return multlineButtonCell ? multlineButtonCell->ctrlView : nullptr;
}
