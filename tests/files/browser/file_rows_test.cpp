// The file rows of both forms (the table-based cell filled by the browser's rules is covered with
// the screen), the list-framework cloud file row and its selection rule, the main list's special
// rows, and the rename dialog on phones and tablets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/UIUtil.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/styled_alert_test_support.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "support/advert_row_maker.h"
#include "discovery/FlowMarketingManager.h"
#include "support/marketing_actions.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/FileRowIcons.h"
#include "files/browser/NameHeights.h"
#include "storage/Util.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "files/browser/RenameViewController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/graphics/image.h"
#include "platform/net/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/NetWorkManager.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/cloud_client_support.h"
#include "support/sandbox_fixture.h"

namespace {

std::shared_ptr<CARespFile> rowRecord(std::int64_t id, std::string name, bool file = true) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = std::move(name);
    if (file) record->md5 = "0123456789abcdef0123456789abcdef";
    record->fileSize = 2048;
    return record;
}

class RowsTest : public testsupport::ClockFixture {
protected:
    virtual const char* device() const { return "phone"; }
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice(device());
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setBackgroundColor(platform::Color::white());
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
        Util::setUIHooks(hooks);
    }
    void TearDown() override {
        commonuitest::clearStyledAlerts([this](double seconds) { advanceAndRun(seconds); });
        while (!UICustomModalManager::instance().modalVCArr().empty()) {
            CustomModal::dismissCustomModal();
            advanceAndRun(1);
        }
        window->setRootViewController(nullptr);
        window->setHidden(true);
        window.reset();
        Util::setUIHooks({});
        LocalThumbnailManager::setSource({});
        FlowMarketingManager::instance().reset();
        advanceAndRun(5);
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    // One list-framework row filled with the record.
    std::shared_ptr<ShareFileCell> fill(const std::shared_ptr<CARespFile>& record, bool disableSingleSelect = false) {
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = record;
        model->disableSingleSelect = disableSingleSelect;
        auto cell = std::static_pointer_cast<ShareFileCell>(worker->newItemView(platform::ui::IndexPath::forRow(0, 0)));
        worker->updateItem(cell, model);
        cell->layoutIfNeeded();
        return cell;
    }

    TemporarySandbox sandbox;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<CloudFileItemWorker> worker = std::make_shared<CloudFileItemWorker>();
    platform::ui::UIDriver ui;
};

class TabletRowsTest : public RowsTest {
protected:
    const char* device() const override { return "tablet"; }
};

// --- ShareFileCell

TEST(ShareFileCellTest, SystemFilesAreZeroAndMinusTenToMinusSixteen) {
    for (const auto& [id, system] : {std::pair<std::int64_t, bool>{0, true}, {-10, true}, {-11, true}, {-16, true},
                                     {-9, false}, {-17, false}, {1, false}, {-10000, false}})
        EXPECT_EQ(ShareFileCell::isSystemFile(id), system) << id;
}

TEST_F(RowsTest, EditingHidesTheDownloadButtonExceptOnSystemFolders) {
    for (const auto& [id, hiddenBefore] : {std::pair<std::int64_t, bool>{-11, true}, {-11, false}, {5, false}}) {
        auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        cell->fileId = id;
        cell->downButton->setHidden(hiddenBefore);
        cell->setEditing(true, false);
        EXPECT_EQ(cell->downButton->isHidden(), id == -11 ? hiddenBefore : true) << id;
        cell->setEditing(false, false);
        EXPECT_EQ(cell->downButton->isHidden(), id == -11 ? hiddenBefore : false) << id;
    }
}

TEST_F(RowsTest, ALongNameWrapsIntoTheHeightItsRowGrowsByAndAReusedRowGetsItsLayoutBack) {
    const auto longRecord = rowRecord(7, "一个名字很长很长的文件夹用来看看行高和换行是否正确显示出来了吧再长一点", false);
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = longRecord;
    const double rowHeight = worker->heightForItemData(model);
    ASSERT_GT(rowHeight, 80) << "the row grows for the long name";
    auto cell = std::static_pointer_cast<ShareFileCell>(worker->newItemView(platform::ui::IndexPath::forRow(0, 0)));
    cell->setFrame({0, 0, 320, rowHeight});
    worker->updateItem(cell, model);
    cell->layoutIfNeeded();
    const auto name = cell->nameLabel->frame();
    EXPECT_GE(cell->nameLabel->numberOfLines(), 2);
    EXPECT_GE(name.height(), 2 * cell->nameLabel->font().lineHeight() - 1);
    EXPECT_GE(cell->prepTimeLabel->frame().minY(), name.maxY()) << "the date stays under the name";
    // The layout's 65-point row had its separator ending at 60: it ends as far above the grown
    // row's bottom.
    EXPECT_NEAR(cell->lineImgView->frame().maxY(), rowHeight - 5, 0.5) << "the separator moves down with the row";
    EXPECT_LE(cell->prepTimeLabel->frame().maxY(), cell->lineImgView->frame().minY());

    // The same row reused for a short name: one line, the layout's place.
    auto shortModel = std::make_shared<CloudFileItemWorkerData>();
    shortModel->fileInf = rowRecord(8, "notes.md");
    worker->updateItem(cell, shortModel);
    cell->setFrame({0, 0, 320, worker->heightForItemData(shortModel)});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->nameLabel->numberOfLines(), 1);
    EXPECT_DOUBLE_EQ(cell->nameLabel->frame().height(), cell->oriNameLabelHigh);
    EXPECT_DOUBLE_EQ(cell->lineImgView->frame().minY(), 59);
}

TEST_F(RowsTest, TheSizeShowsInFullBesideTheTimeAndBeforeTheButtons) {
    for (const char* sizeText : {"56 bytes", "2KB", "999.9 KB", "12.5 MB"}) {
        auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        cell->fileId = 5;
        cell->nameLabel->setText("notes.md");
        cell->prepTimeLabel->setText("2026-12-15 02:31:14");
        cell->fileSizeLabel->setText(sizeText);
        cell->fileSizeLabel->setHidden(false);
        cell->startFavorite->setHidden(false);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        const auto size = cell->fileSizeLabel->frame();
        const auto time = cell->prepTimeLabel->frame();
        EXPECT_GE(size.width(), std::ceil(cell->fileSizeLabel->sizeThatFits({0, 0}).width)) << sizeText;
        EXPECT_LE(size.maxX(), cell->startFavorite->frame().minX()) << sizeText;
        EXPECT_LE(time.maxX(), size.minX()) << sizeText;
        EXPECT_EQ(time.minY(), size.minY()) << sizeText;
        // The time shrinks no further than a size that can be read (10 points); past that it is cut.
        EXPECT_GE(cell->prepTimeLabel->effectiveStyle().font.pointSize(), 10 - 1e-9) << sizeText;
        EXPECT_GT(time.width(), 0) << sizeText;
    }
}

TEST_F(RowsTest, InANarrowColumnALoneDateOrDescriptionEndsBeforeTheButtonsAndTheRowsEdge) {
    // The tablet's list column is 240 points wide: the phone row laid out there. An owner widens a
    // system folder's description to the row (which has no heart) and gives a folder its date.
    struct Case {
        const char* text;
        bool heart;
    };
    for (const Case& c : {Case{"动态密码验证，文件更安全", false}, Case{"随时访问电脑与云端同步的文件", false},
                          Case{"2026-12-15", true}}) {
        SCOPED_TRACE(c.text);
        auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        cell->fileId = 5;
        cell->nameLabel->setText("Documents");
        cell->prepTimeLabel->setText(c.text);
        if (!c.heart) {
            auto frame = cell->prepTimeLabel->frame();
            frame.size.width = 400;
            cell->prepTimeLabel->setFrame(frame);
        }
        cell->fileSizeLabel->setHidden(true);
        cell->startFavorite->setHidden(!c.heart);
        cell->downButton->setHidden(true);
        cell->setFrame({0, 0, 240, 60});
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        const double edge = c.heart ? cell->startFavorite->frame().minX() : 240;
        ASSERT_LT(edge, 241);
        const auto time = cell->prepTimeLabel->frame();
        const double natural = cell->prepTimeLabel->sizeThatFits({0, 0}).width;
        EXPECT_LE(time.minX() + std::min(time.width(), natural), edge);
        // Readable: never narrower than the smallest font needs.
        EXPECT_GE(time.width(), natural * cell->prepTimeLabel->minimumScaleFactor() - 1);
    }
}

TEST_F(RowsTest, InTheNarrowColumnAFileRowShowsItsNameDateAndSizeWholeOnTheirOwnLinesWithinTheRow) {
    // The tablet's 240-point list column: date, size and two buttons do not fit on one line there.
    // The names are long (a three-line name in a 60-point row ran the date line out of the row).
    struct Case {
        const char* name;
        bool editing;   // selecting: the select button shows, the download button hides
        bool hearted;   // the heart mark leads the date line
    };
    for (const Case& c : {Case{"welcome.txt", false, false}, Case{"聚会安排聚会安排聚会安排聚会安排.txt", true, false},
                          Case{"a-very-long-report-name-for-the-quarter-2026.pdf", false, true}}) {
        SCOPED_TRACE(c.name);
        auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        cell->fileId = 5;
        cell->nameLabel->setText(c.name);
        cell->nameLabel->setNumberOfLines(3);
        cell->nameLabel->setFrame({100, 10, 134, 63});
        cell->prepTimeLabel->setText("2026-12-15");
        cell->fileSizeLabel->setText("140 bytes");
        cell->fileSizeLabel->setHidden(false);
        cell->startFavorite->setHidden(false);
        cell->heartedIconButton->setHidden(!c.hearted);
        cell->constraintsForTimeLeftEdge = c.hearted ? 32 : 20;
        cell->selectButton->setHidden(!c.editing);
        cell->setEditing(c.editing, false);
        cell->setFrame({0, 0, 240, 60});
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        const double buttons = cell->startFavorite->frame().minX();
        const auto icon = cell->iconView->frame();
        const auto name = cell->nameLabel->frame();
        const auto time = cell->prepTimeLabel->frame();
        const auto size = cell->fileSizeLabel->frame();
        // Whole: each detail as wide as its text at its own font.
        for (const auto* label : {cell->prepTimeLabel.get(), cell->fileSizeLabel.get()}) {
            EXPECT_GE(label->frame().width(), std::ceil(label->sizeThatFits({0, 0}).width)) << label->text();
            EXPECT_FALSE(label->adjustsFontSizeToFitWidth()) << label->text();
        }
        EXPECT_EQ(cell->nameLabel->numberOfLines(), 1);
        // Three lines after the icon, top to bottom, each ending before the buttons, all inside the row.
        EXPECT_GE(name.minX(), icon.maxX());
        EXPECT_LE(name.maxY(), time.minY());
        EXPECT_LE(time.maxY(), size.minY());
        EXPECT_GE(name.minY(), 0);
        EXPECT_LE(size.maxY(), 60);
        for (const auto& frame : {name, time, size}) EXPECT_LE(frame.maxX(), buttons);
        if (c.hearted) {
            // The mark leads the size's line, clear of it.
            const auto mark = cell->heartedIconButton->frame();
            EXPECT_LE(mark.maxX(), size.minX());
            EXPECT_GE(mark.minY(), size.minY());
            EXPECT_LE(mark.maxY(), size.maxY());
        }
    }
    // The phone row keeps the time and the size side by side on one line under the name.
    auto phone = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
    phone->nameLabel->setText("welcome.txt");
    phone->prepTimeLabel->setText("2026-12-15");
    phone->fileSizeLabel->setText("140 bytes");
    phone->fileSizeLabel->setHidden(false);
    phone->setNeedsLayout();
    phone->layoutIfNeeded();
    EXPECT_EQ(phone->prepTimeLabel->frame().minY(), phone->fileSizeLabel->frame().minY());
    EXPECT_EQ(phone->nameLabel->frame().minX(), phone->prepTimeLabel->frame().minX());
    EXPECT_LT(phone->prepTimeLabel->frame().maxX(), phone->fileSizeLabel->frame().minX());
}

TEST_F(RowsTest, TheHeartTakesTheRowsEndUnderTheDownloadButtonThatDrawsNothing) {
    // The download button stars the row like the heart and has no picture: in the 240-point column
    // it kept a blank place at the row's end, the heart and the name squeezed left of it.
    struct Case {
        const char* what;
        bool folder;
        bool editing;        // selecting hides the download button
        bool downPicture;    // an owner gave the download button a picture of its own
    };
    for (const Case& c : {Case{"folder", true, false, false}, Case{"file, selecting", false, true, false},
                          Case{"download button with a picture", false, false, true}}) {
        SCOPED_TRACE(c.what);
        auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        cell->fileId = 7;
        cell->isFile = !c.folder;
        cell->nameLabel->setText("quarterly-report-final.txt");
        cell->prepTimeLabel->setText("2026-12-15");
        cell->fileSizeLabel->setText(c.folder ? "" : "140 bytes");
        cell->fileSizeLabel->setHidden(c.folder);
        cell->startFavorite->setHidden(false);
        cell->downButton->setHidden(false);
        if (c.downPicture) cell->downButton->setImage(platform::Image::named("heart_normal.png"));
        cell->setEditing(c.editing, false);
        const auto layOut = [&](double width) {
            cell->setFrame({0, 0, width, 60});
            cell->setNeedsLayout();
            cell->layoutIfNeeded();
        };
        layOut(240);
        const auto heart = cell->startFavorite->frame();
        const auto name = cell->nameLabel->frame();
        if (c.downPicture) {
            EXPECT_EQ(heart.maxX(), cell->downButton->frame().minX());
            EXPECT_LE(name.maxX(), heart.minX());
        } else {
            EXPECT_EQ(heart.maxX(), 240);
            EXPECT_EQ(cell->downButton->frame(), heart);
            // The name has the room the blank button kept (it ended before 160 beside it).
            EXPECT_GT(name.maxX(), 170);
            EXPECT_LE(name.maxX(), heart.minX());
        }
        // A phone-wide row too: the heart at the row's end, or beside a download button with a picture.
        layOut(320);
        EXPECT_EQ(cell->downButton->frame().maxX(), 320);
        if (c.downPicture)
            EXPECT_EQ(cell->startFavorite->frame().maxX(), cell->downButton->frame().minX());
        else
            EXPECT_EQ(cell->startFavorite->frame(), cell->downButton->frame());
    }
}

TEST_F(RowsTest, TheSingleSelectButtonFlipsAndReportsEachState) {
    auto cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
    std::vector<bool> reported;
    cell->setSingleSelectEnable(true);
    cell->onSingelSelect = [&](bool chosen) { reported.push_back(chosen); };
    const auto button = cell->singleSelBtn.lock();
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    button->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    // Reuse disables it and forgets the block.
    cell->prepareForReuse();
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(cell->onSingelSelect);
    EXPECT_FALSE(cell->singleSelected());
}

// --- The list-framework row

TEST_F(RowsTest, ANameOnOneLineMakesARowOf66AndLongNamesGrowUpTo63PointsOfName) {
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = rowRecord(1, "a.txt");
    EXPECT_EQ(worker->heightForItemData(model), 66);
    EXPECT_EQ(worker->fileNameSize.height, 63);
    const double measuredWidth = worker->fileNameSize.width;
    EXPECT_GT(measuredWidth, 0);
    model->fileInf = rowRecord(1, std::string(300, 'w') + ".txt");
    const double tall = worker->heightForItemData(model);
    EXPECT_GT(tall, 66);
    EXPECT_LE(tall, 65 + 63 - 20);
    EXPECT_EQ(worker->fileNameSize.width, measuredWidth);   // measured once
}

// A record's name is measured once for every row showing it at the same width, by any worker (a
// screen opened again builds a new one); a renamed record, or one shown at another width, is
// measured again and gets what a layout gives there.
TEST_F(RowsTest, ARecordsNameHeightIsFoundOnceForEveryRowShowingItAtTheSameWidth) {
    const auto record = rowRecord(1, "A report with a rather long name that wraps on a phone 0001.docx");
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = record;
    const double tall = worker->heightForItemData(model);
    EXPECT_GT(tall, 66);
    EXPECT_EQ(worker->measuredNameCount(), 1u);

    const auto font = platform::Font::named("Helvetica", 15);
    const auto expected = [&](const std::string& name, platform::Size box) {
        const double height = sizeForIOS7WithFont(name, font, box).height;
        return 65 + (height > 21 ? height - 20 : 1);
    };
    const auto again = std::make_shared<CloudFileItemWorker>();
    auto other = std::make_shared<CloudFileItemWorkerData>();
    other->fileInf = record;
    EXPECT_EQ(again->heightForItemData(other), tall);
    EXPECT_EQ(again->measuredNameCount(), 0u);
    EXPECT_EQ(again->fileNameSize.width, worker->fileNameSize.width);

    record->fileName = "a.txt";
    EXPECT_EQ(again->heightForItemData(other), 66);
    EXPECT_EQ(again->measuredNameCount(), 1u);
    EXPECT_EQ(worker->heightForItemData(model), 66);

    // One line on a phone, two in a narrow box: each box gets its own height.
    record->fileName = "Report 0001.docx";
    EXPECT_EQ(worker->heightForItemData(model), 66);
    const auto narrow = std::make_shared<CloudFileItemWorker>();
    narrow->fileNameSize = {90, 63};
    const double narrowHeight = narrow->heightForItemData(other);
    EXPECT_EQ(narrow->measuredNameCount(), 1u);
    EXPECT_EQ(narrowHeight, expected(record->fileName, {90, 63}));
    EXPECT_GT(narrowHeight, 66);
    EXPECT_EQ(worker->heightForItemData(model), 66);
}

// A name's one-line height from its characters' widths, where given, is what a layout of it
// finds; names of every length around the label's width, in narrow, wide, mixed and CJK characters.
TEST_F(RowsTest, ANameMeasuredByItsCharactersGetsTheHeightALayoutGives) {
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = rowRecord(1, "a.txt");
    worker->heightForItemData(model);
    const platform::Size box = worker->fileNameSize;
    const auto font = platform::Font::named("Helvetica", 15);
    int estimated = 0;
    for (const std::string piece : {"i", "W", "IMG_0", "Report 01.docx ", "fi", "AVAV To ", "中文", "a中", "é", "🙂"}) {
        std::string name;
        for (int length = 1; length <= 40; ++length) {
            name += piece;
            const auto oneLine = CloudFileItemWorker::oneLineNameHeight(name, box.width);
            if (!oneLine) continue;
            ++estimated;
            EXPECT_EQ(*oneLine, sizeForIOS7WithFont(name, font, box).height) << name;
        }
    }
    EXPECT_GT(estimated, 40);   // the short names skip the layout
    EXPECT_EQ(CloudFileItemWorker::oneLineNameHeight(std::string(300, 'w'), box.width), std::nullopt);
    EXPECT_EQ(CloudFileItemWorker::oneLineNameHeight("", box.width), std::nullopt);
    EXPECT_EQ(CloudFileItemWorker::oneLineNameHeight("bad \xC3", box.width), std::nullopt);
}

// The kept heights answer each name for its own font and box: the same names asked in turn at a
// wide and a narrow width and in a larger font get what a layout gives for each, and asked again
// are not measured again.
TEST(NameHeightsTest, EachFontAndBoxGetsItsOwnHeightAndKeepsIt) {
    const auto font = platform::Font::named("Helvetica", 15);
    const auto larger = platform::Font::named("Helvetica", 24);
    const std::vector<std::string> names{"a.txt", "A report with a rather long name that wraps 0001.docx",
                                         std::string(120, 'w') + ".txt", "中文文件名的报告与说明.pdf"};
    const struct {
        platform::Font font;
        platform::Size box;
    } cases[] = {{font, {280, 63}}, {font, {90, 63}}, {larger, {280, 63}}, {font, {280, 200}}};
    NameHeights heights;
    for (int round = 0; round < 2; ++round) {
        for (const auto& name : names)
            for (const auto& c : cases)
                EXPECT_EQ(heights.height(name, c.font, c.box), sizeForIOS7WithFont(name, c.font, c.box).height)
                    << name << " at " << c.box.width << "x" << c.box.height << " in " << c.font.pointSize();
        EXPECT_EQ(heights.measuredCount(), names.size() * std::size(cases)) << "round " << round;
    }
    // The cases differ where they should: the long name wraps at the narrow width and grows in the larger font.
    EXPECT_GT(heights.height(names[1], font, {90, 63}), heights.height(names[1], font, {280, 63}));
    EXPECT_GT(heights.height(names[0], larger, {280, 63}), heights.height(names[0], font, {280, 63}));
}

// The heights kept are bounded: past the capacity the least recently asked goes and is measured
// again when asked; the others stay.
TEST(NameHeightsTest, KeepsTheMostRecentlyAskedUpToItsCapacity) {
    const auto font = platform::Font::named("Helvetica", 15);
    const platform::Size box{280, 63};
    const auto name = [](std::size_t i) { return "IMG_" + std::to_string(i) + ".jpg"; };
    NameHeights heights;
    for (std::size_t i = 0; i <= NameHeights::kCapacity; ++i) heights.height(name(i), font, box);
    EXPECT_EQ(heights.size(), NameHeights::kCapacity);
    EXPECT_EQ(heights.measuredCount(), NameHeights::kCapacity + 1);
    heights.height(name(NameHeights::kCapacity), font, box);   // kept
    heights.height(name(1), font, box);                          // kept, now the most recent
    EXPECT_EQ(heights.measuredCount(), NameHeights::kCapacity + 1);
    EXPECT_EQ(heights.height(name(0), font, box), sizeForIOS7WithFont(name(0), font, box).height);   // gone: measured anew
    EXPECT_EQ(heights.measuredCount(), NameHeights::kCapacity + 2);
    heights.height(name(1), font, box);   // still kept: the least recent (name 2) went for name 0
    EXPECT_EQ(heights.measuredCount(), NameHeights::kCapacity + 2);
    heights.height(name(2), font, box);
    EXPECT_EQ(heights.measuredCount(), NameHeights::kCapacity + 3);
    EXPECT_EQ(heights.size(), NameHeights::kCapacity);
}

TEST_F(RowsTest, WhatACloudFileRowShowsByKind) {
    auto starred = rowRecord(7, "star.txt");
    starred->starLabel = 1;
    const auto starredCell = fill(starred);
    EXPECT_FALSE(starredCell->heartedIconButton->isHidden());
    EXPECT_EQ(starredCell->constraintsForTimeLeftEdge, 32);
    EXPECT_EQ(starredCell->prepTimeLabel->frame().origin.x, 80 + 32);
    EXPECT_FALSE(starredCell->singleSelBtn.lock()->isHidden());
    EXPECT_EQ(starredCell->fileSizeLabel->text(), "2KB");

    const auto plain = fill(rowRecord(8, "plain.txt"));
    EXPECT_TRUE(plain->heartedIconButton->isHidden());
    EXPECT_EQ(plain->prepTimeLabel->frame().origin.x, 80 + 20);

    const auto searched = fill(rowRecord(9, "found.txt"), true);
    EXPECT_TRUE(searched->singleSelBtn.lock()->isHidden());

    for (const auto& [id, text] : {std::pair<std::int64_t, const char*>{0, "随时访问电脑与云端同步的文件"},
                                   {-10, "动态密码验证，文件更安全"}}) {
        auto folder = rowRecord(id, "system", false);
        folder->starLabel = 1;
        const auto cell = fill(folder);
        EXPECT_EQ(cell->prepTimeLabel->text(), text);
        EXPECT_FALSE(cell->prepTimeLabel->isHidden());
        // Widened to the row by its owner, then ended before the row's buttons where its text would
        // run under them, its font shrinking as far as it must.
        const auto frame = cell->prepTimeLabel->frame();
        EXPECT_LE(frame.minX() + std::min(frame.width(), std::ceil(cell->prepTimeLabel->sizeThatFits({0, 0}).width)),
                  cell->frame().size.width);
        EXPECT_GE(cell->prepTimeLabel->effectiveStyle().font.pointSize(), 10 - 1e-9);
        EXPECT_TRUE(cell->singleSelBtn.lock()->isHidden());
        EXPECT_TRUE(cell->heartedIconButton->isHidden());
        EXPECT_TRUE(cell->downButton->isHidden());
    }
    const auto other = fill(rowRecord(-13, "视频", false));
    EXPECT_TRUE(other->prepTimeLabel->isHidden());
    EXPECT_TRUE(other->fileSizeLabel->isHidden());

    auto group = rowRecord(12, "小组", false);
    group->groupSpaceId = 3;
    const auto groupCell = fill(group);
    EXPECT_EQ(groupCell->iconView->image().pixelColor(10, 10),
              platform::Image::named("icon_folder_group.png").pixelColor(10, 10));
}

TEST_F(RowsTest, SentShareRowsShowTheKindAndTheReviewState) {
    const platform::Color orange = platform::Color::rgb(255, 128, 0);
    struct Case {
        std::int64_t review;
        const char* text;
        platform::Color colour;
    };
    for (const Case& c : {Case{0, "审核中", orange}, Case{1, "审核通过", platform::Color::rgb(111, 113, 121)},
                          Case{2, "审核不通过", orange}, Case{3, "原样", platform::Color::rgb(1, 2, 3)}}) {
        auto sent = std::make_shared<CAResSendedFile>();
        sent->fileId = 20;
        sent->fileName = "shared.txt";
        sent->md5 = "x";
        sent->shareType = 2;
        sent->reviewStatus = c.review;
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = sent;
        auto cell = std::static_pointer_cast<ShareFileCell>(worker->newItemView(platform::ui::IndexPath::forRow(0, 0)));
        cell->shareStatus->setText("原样");
        cell->shareStatus->setTextColor(platform::Color::rgb(1, 2, 3));
        worker->updateItem(cell, model);
        EXPECT_EQ(cell->shareType->text(), "公开分享");
        EXPECT_EQ(cell->shareStatus->text(), c.text) << c.review;
        EXPECT_EQ(cell->shareStatus->textColor(), c.colour) << c.review;
    }
}

TEST_F(RowsTest, PictureRowsTakeTheLocalThumbnailElseLoadTheirFirstAddress) {
    std::vector<std::int64_t> asked;
    const platform::Image local = platform::Image::fromColor(platform::Color::rgb(0, 200, 0), {4, 4});
    // Answers from another thread: a local copy for file 30 only.
    LocalThumbnailManager::setSource([&](const std::shared_ptr<CARespFile>& file, LocalThumbnailManager::ResultBlock block) {
        asked.push_back(file->fileId);
        std::thread([file, block, local] { block(file->fileId == 30 ? local : platform::Image()); }).join();
    });
    auto picture = rowRecord(30, "a.jpg");
    const auto withCopy = fill(picture);
    EXPECT_FALSE(withCopy->iconView->image());   // loading until the answer reaches the main thread
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(withCopy->iconView->image().pixelColor(1, 1), local.pixelColor(1, 1));
    EXPECT_TRUE(withCopy->iconView->layer()->masksToBounds());

    // No copy and no address: the view loads with no address and no key, showing its spinner.
    const auto bare = fill(rowRecord(31, "b.mp4"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(bare->iconView->image());
    EXPECT_EQ(bare->iconView->url(), "");
    EXPECT_EQ(bare->iconView->cacheURL(), "");

    // With addresses the small one is taken, kept under the file's "smallUrl" key, turned by the
    // record's orientation.
    auto addressed = rowRecord(32, "c.png");
    addressed->icon600maxUrl = "http://127.0.0.1:1/600.png";
    addressed->iconSmallUrl = "http://127.0.0.1:1/small.png";
    addressed->mediaAttr = platform::Dictionary{{"exif", platform::Dictionary{{"Orientation", "6"}}}};
    const auto loading = fill(addressed);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(loading->iconView->url(), "http://127.0.0.1:1/small.png");
    EXPECT_EQ(loading->iconView->cacheURL(), Util::iconCacheURLWithFileId(32, "smallUrl"));
    EXPECT_TRUE(loading->iconView->rotateValue().has_value());
    EXPECT_TRUE(loading->iconView->aiView()->isAnimating());
    loading->iconView->setImage({});   // ends the download
    EXPECT_EQ(asked, (std::vector<std::int64_t>{30, 31, 32}));

    // Other kinds show the facade's icon and clip nothing.
    const auto text = fill(rowRecord(33, "d.txt"));
    EXPECT_FALSE(text->iconView->layer()->masksToBounds());
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(RowsTest, OnlyCloudFileRowsAboveZeroAreSelectable) {
    CloudFileListSelectable rule;
    for (const auto& [id, selectable] : {std::pair<std::int64_t, bool>{1, true}, {0, false}, {-10, false}, {-11, false}}) {
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = rowRecord(id, "x");
        EXPECT_EQ(rule.isSelectableForItemData(*CloudFileItemData::initWithItemWorkerData(model)), selectable) << id;
    }
    // Another row type carrying the same model is never selectable.
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = rowRecord(5, "x");
    class OtherRow : public ModelItemData<CloudFileItemWorkerData> {
    public:
        using ModelItemData::ModelItemData;
    };
    EXPECT_FALSE(rule.isSelectableForItemData(OtherRow(model)));
    EXPECT_FALSE(rule.isSelectableForItemData(NetWorkControllerItemData()));
}

// --- The main list's rows

class MainWorkerTest : public RowsTest {
protected:
    advertrow::MakerScope adRows;
    void SetUp() override {
        RowsTest::SetUp();
        main = std::make_shared<MainFileListWorker>(nullptr, -11, 0);
        main->rebuildWorkerMap();
        main->updateSourceList({rowRecord(1, "a.txt"), rowRecord(2, "b.txt")});
    }
    void TearDown() override {
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        platform::Reachability::reset();
        RowsTest::TearDown();
    }
    static void setNetwork(platform::NetworkStatus status) { testsupport::setNetworkState(status); }
    // The kinds of the file section's rows, in order.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& row : main->fileListSec.lock()->itemDataList) {
            const auto type = row->getDataType();
            if (type == BaseAutoTypeItemData::getDataType<advertrow::BannerRow>()) out.push_back("ad");
            else if (type == BaseAutoTypeItemData::getDataType<SearchControllerItemData>()) out.push_back("search");
            else if (type == BaseAutoTypeItemData::getDataType<NetWorkControllerItemData>()) out.push_back("network");
            else if (type == BaseAutoTypeItemData::getDataType<CloudFileItemData>()) out.push_back("file");
            else out.push_back("other");
        }
        return out;
    }
    void rebuild() { main->updateSourceList(main->sourceList()); }

    std::shared_ptr<MainFileListWorker> main;
};

TEST_F(MainWorkerTest, OfflineTheNetworkRowGoesBelowTheAdvertisementAndSearchBar) {
    adRows.maker->banner = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 50));
    main->processAdvertisementListUpdate();
    main->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "search", "file", "file"}));
    setNetwork(platform::NetworkStatus::NotReachable);
    main->setNotReachableCell();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "search", "network", "file", "file"}));
    rebuild();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "search", "network", "file", "file"}));

    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    main->setNotReachableCell();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "search", "file", "file"}));
    rebuild();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "search", "file", "file"}));
}

TEST_F(MainWorkerTest, SearchAndNetworkRowsWithoutAnAdvertisementAndInAnEmptyFolder) {
    main->setSearchBar(nullptr);   // none to remove: nothing changes
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "file"}));
    main->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    setNetwork(platform::NetworkStatus::NotReachable);
    main->setNotReachableCell();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"search", "network", "file", "file"}));
    main->setSearchBar(nullptr);
    main->updateSourceList({});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"network"}));
}

TEST_F(MainWorkerTest, TheAdvertisementRowFollowsTheBannerAndLeavesOnCloseOrClick) {
    const auto action = marketingtest::action("ad1", 5);
    marketingtest::publish({action});
    const auto first = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 50));
    adRows.maker->banner = first;
    main->processAdvertisementListUpdate();
    const auto second = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 60));
    adRows.maker->banner = second;
    main->processAdvertisementListUpdate();   // a new banner: the same row shows it
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "file", "file"}));
    EXPECT_EQ(std::dynamic_pointer_cast<advertrow::BannerRow>(main->curAdItemData.lock())->itemWorkerData->adView, second);
    EXPECT_EQ(main->currentAdvertisementAction(), action);

    main->closeAdvertisement();
    adRows.maker->banner.reset();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "file"}));
    rebuild();   // the centre offers no banner any more
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "file"}));

    adRows.maker->banner = first;
    rebuild();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ad", "file", "file"}));
    main->clickAdvertisementInViewController(nullptr);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "file"}));
    // Closed, then followed: the advert is hidden for the rest of the run.
    EXPECT_EQ(FlowMarketingManager::instance().currentHiddenAdvertisementIds(), std::vector<std::string>{"ad1"});
    marketingtest::forgetActions();
}

TEST_F(MainWorkerTest, ChoosingARowOpensTheOperationRowUnderIt) {
    auto rows = main->fileListSec.lock()->itemDataList;
    const auto model = std::static_pointer_cast<CloudFileItemWorkerData>(rows[0]->getItemData());
    main->onSingleSelectData(model);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "other", "file"}));
    EXPECT_TRUE(std::static_pointer_cast<CloudFileItemWorkerData>(
                    main->fileListSec.lock()->itemDataList[2]->getItemData())->isLastCell);
    main->onCancelSingleSelect();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"file", "file"}));
}

// --- The rename dialog

class RenameAnswers : public RenameViewDelegate {
public:
    void RenameViewReturn(bool confirmed) override { answers.push_back(confirmed); }
    std::vector<bool> answers;
};

TEST_F(RowsTest, ThePhoneDialogStaysOpenOnAnEmptyNameAndClosesWithYesOnASpace) {
    auto dialog = RenameViewController::createController();
    ASSERT_EQ(std::dynamic_pointer_cast<RenameViewController_iPad>(dialog), nullptr);
    auto answers = std::make_shared<RenameAnswers>();
    dialog->show("old.txt", "重命名", answers);
    advanceAndRun(1);
    EXPECT_EQ(dialog->textNewName->text(), "old.txt");
    dialog->show("other.txt", "新建文件夹", answers);   // one alert at a time: nothing changes
    EXPECT_EQ(dialog->textNewName->text(), "old.txt");

    dialog->textNewName->setText("");
    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_TRUE(dialog->customAlert);
    EXPECT_TRUE(dialog->customAlert->styledAlertView()->isVisible());
    EXPECT_TRUE(answers->answers.empty());
    EXPECT_TRUE(dialog->textNewName->isFirstResponder());

    dialog->textNewName->setText(" ");
    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_EQ(answers->answers, std::vector<bool>{true});
    EXPECT_FALSE(dialog->customAlert);

    // Cancel answers NO; closing in code answers nothing.
    dialog->show("x", "重命名", answers);
    advanceAndRun(1);
    ui.tap("取消");
    advanceAndRun(1);
    dialog->show("y", "重命名", answers);
    advanceAndRun(1);
    dialog->dismissViewController();
    advanceAndRun(1);
    EXPECT_FALSE(dialog->customAlert);
    EXPECT_EQ(answers->answers, (std::vector<bool>{true, false}));
}

TEST_F(TabletRowsTest, TheTabletDialogAnswersYesToAnEmptyName) {
    window->setRootViewController(std::make_shared<platform::ui::ViewController>());
    auto dialog = RenameViewController::createController();
    const auto tablet = std::dynamic_pointer_cast<RenameViewController_iPad>(dialog);
    ASSERT_NE(tablet, nullptr);
    EXPECT_EQ(tablet->preferredContentSize().width, 320);
    EXPECT_EQ(tablet->preferredContentSize().height, 160);
    auto answers = std::make_shared<RenameAnswers>();
    dialog->show("old.txt", "重命名", answers);
    advanceAndRun(1);
    EXPECT_EQ(tablet->txtTitle->text(), "重命名");
    dialog->textNewName->setText("");
    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_EQ(answers->answers, std::vector<bool>{true});
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
}

}  // namespace
