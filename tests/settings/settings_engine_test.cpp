// The settings description reader, its rows and the value stores, on small descriptions the tests
// write into a bundle of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/text_field.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// An empty footer leaves FooterText out of the row altogether, so such a group reads as having no
// footer rather than an empty one.
Dictionary group(const std::string& key, const std::string& title, const std::string& footer = {}) {
    Dictionary row{{"Type", "PSGroupSpecifier"}, {"Key", key}, {"Title", title}};
    if (!footer.empty()) row.set("FooterText", footer);
    return row;
}

Dictionary row(const std::string& type, const std::string& key, const std::string& title) {
    return Dictionary{{"Type", type}, {"Key", key}, {"Title", title}};
}

// Stands a folder of its own in for the main bundle. SettingSchemaReader::init() takes no path, so
// swapping the bundle is how a test decides which descriptions the reader can find.
class SettingsEngineTest : public SandboxFixture {
protected:
    void SetUp() override {
        // The base comes first: home(), used for the bundle path below, belongs to its sandbox.
        SandboxFixture::SetUp();
        // The main bundle path is shared by the whole process. It is read before setMainPath
        // replaces it, so that TearDown can put it back for the next test.
        originalBundle_ = platform::Bundle::main().bundlePath();
        bundle_ = fs::path(home()) / "App.bundle";
        fs::create_directories(bundle_);
        platform::Bundle::setMainPath(bundle_.string());
        platform::Device::setProfile({});
    }
    void TearDown() override {
        platform::Device::setProfile({});
        platform::Bundle::setMainPath(originalBundle_);
        SandboxFixture::TearDown();
    }
    // Writes a description (rows in order) at folder/name.
    void write(const std::string& folder, const std::string& name, const Array& rows) {
        fs::create_directories(bundle_ / folder);
        // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on and meets
        // the absent description in its own checks.
        ASSERT_TRUE(platform::plist::writeFile((bundle_ / folder / name).string(),
                                               Value(Dictionary{{"PreferenceSpecifiers", rows}})));
    }
    void writeStrings(const std::string& folder, const std::string& text) {
        fs::create_directories(bundle_ / folder);
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a reader is made.
        std::ofstream(bundle_ / folder / "Root.strings") << text;
    }
    fs::path bundle_;
    std::string originalBundle_;
};

// The candidates in order of preference: the tablet's and the phone's lists.
TEST_F(SettingsEngineTest, LookupPrefersTheOwnBundleTheInAppEndingAndTheDeviceSuffix) {
    struct Case {
        bool tablet;
        std::vector<std::string> files;   // written, each holding one row titled by its own path
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {false, {"Settings.bundle/Root.plist", "Tessaly.bundle/Root~iphone.inApp.plist"},
         "Tessaly.bundle/Root~iphone.inApp.plist"},
        {true, {"Settings.bundle/Root.plist", "Settings.bundle/Root~ipad.plist"}, "Settings.bundle/Root~ipad.plist"},
        {true, {"Settings.bundle/Root~ipad.plist", "Settings.bundle/Root.inApp.plist"}, "Settings.bundle/Root.inApp.plist"},
        {true, {"Settings.bundle/Root.plist", "Settings.bundle/Root.inApp.plist"}, "Settings.bundle/Root.inApp.plist"},
        {true, {"Settings.bundle/Root~ipad.inApp.plist", "Tessaly.bundle/Root.plist"}, "Tessaly.bundle/Root.plist"},
        {false, {"Settings.bundle/Root~ipad.plist", "Settings.bundle/Root.plist"}, "Settings.bundle/Root.plist"},
    };
    for (const auto& c : cases) {
        // Files of the case before could outrank those of this one, so the bundle is emptied;
        // write() makes the folders again.
        fs::remove_all(bundle_);
        for (const auto& file : c.files) {
            const auto path = fs::path(file);
            // The file's path doubles as the title of its row. The title read back thus proves
            // which file was loaded, apart from what path() reports.
            write(path.parent_path().string(), path.filename().string(), Array{row("PSTitleValueSpecifier", "k", file)});
        }
        platform::DeviceProfile profile;
        profile.idiom = c.tablet ? platform::DeviceIdiom::Pad : platform::DeviceIdiom::Phone;
        // The profile has to be in place before init(), since the choice of file depends on the
        // idiom.
        platform::Device::setProfile(profile);
        const auto reader = SettingSchemaReader::init();
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(reader->path(), (bundle_ / c.chosen).string());
        // The one row has no group before it and still makes a section. The assertion stops the
        // test here if it does not, as the next line dereferences that row.
        ASSERT_EQ(reader->numberOfSections(), 1);
        EXPECT_EQ(reader->specifierForIndexPath(0, 0)->title(), c.chosen);
    }

    // Nothing there: an empty table, the last candidate named all the same.
    fs::remove_all(bundle_);
    platform::Device::setProfile({});
    const auto missing = SettingSchemaReader::init();
    EXPECT_EQ(missing->path(), (bundle_ / "Settings.bundle/Root.plist").string());
    EXPECT_FALSE(missing->settingsBundle());
    EXPECT_EQ(missing->numberOfSections(), 0);
    EXPECT_EQ(missing->numberOfRowsForSection(0), 0);
    // An index path outside the table gives a null row, so callers have to test the result before
    // using it.
    EXPECT_FALSE(missing->specifierForIndexPath(0, 0));
}

TEST_F(SettingsEngineTest, SectionsFollowTheGroupRowsAndTextsAreLocalised) {
    // Traced through: "loose" comes before any group and makes section 0, "first" opens section 1
    // and is followed at once by "empty", which opens section 2 and takes the toggle and the odd
    // row. The bare string is no dictionary and is dropped. That makes three sections with 1, 0
    // and 2 rows.
    write("Settings.bundle", "Root.plist",
          Array{row("PSTitleValueSpecifier", "loose", "LOOSE"), group("first", "FIRST", "NOTE"), group("empty", "EMPTY"),
                row("PSToggleSwitchSpecifier", "toggle", "TOGGLE"), Value("not a row"),
                row("SomethingElse", "odd", "ODD")});
    writeStrings("Settings.bundle", "\"FIRST\" = \"第一组\";\n\"NOTE\" = \"脚注\";\n\"TOGGLE\" = \"开关\";\n");
    const auto reader = SettingSchemaReader::init();
    ASSERT_EQ(reader->numberOfSections(), 3);

    // Rows before the first group: a section without heading.
    EXPECT_FALSE(reader->sectionHasHeading(0));
    EXPECT_EQ(reader->numberOfRowsForSection(0), 1);
    EXPECT_FALSE(reader->titleForSection(0));
    EXPECT_FALSE(reader->footerTextForSection(0));
    EXPECT_FALSE(reader->keyForSection(0));
    EXPECT_EQ(reader->specifierForIndexPath(0, 0)->title(), "LOOSE");   // no entry: the text itself

    // Two group rows in a row: a section of its heading only.
    EXPECT_EQ(reader->titleForSection(1), "第一组");
    EXPECT_EQ(reader->footerTextForSection(1), "脚注");
    EXPECT_EQ(reader->keyForSection(1), "first");
    EXPECT_EQ(reader->numberOfRowsForSection(1), 0);

    // Unknown types are ordinary rows.
    EXPECT_EQ(reader->numberOfRowsForSection(2), 2);
    EXPECT_EQ(reader->specifierForIndexPath(2, 0)->title(), "开关");
    // The string between the two rows took no index, so this row is number 1 and not 2.
    EXPECT_EQ(reader->specifierForIndexPath(2, 1)->type(), "SomethingElse");

    // Both lookups hand out the same object, so a value set on a row found by key also shows in
    // the row found by position.
    EXPECT_EQ(reader->specifierForKey("toggle"), reader->specifierForIndexPath(2, 0));
    EXPECT_FALSE(reader->specifierForKey("first"));   // group rows are not searched
    const auto header = reader->headerSpecifierForKey("first");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->title(), "第一组");
    EXPECT_NE(header, reader->headerSpecifierForKey("first"));   // made anew each time
    // The two key lookups do not overlap: this one passes over ordinary rows as the other passes
    // over groups.
    EXPECT_FALSE(reader->headerSpecifierForKey("toggle"));
    EXPECT_EQ(reader->titleForStringId("TOGGLE"), "开关");
    // No a.png was written. The path is joined from the folder of the description in use, without
    // looking whether the file exists.
    EXPECT_EQ(reader->pathForImageNamed("a.png"), (bundle_ / "Settings.bundle" / "a.png").string());
}

TEST_F(SettingsEngineTest, RowsReadTheirKeysWithDefaults) {
    // A switch whose default is its true value reads on, though "NO" reads false as a boolean.
    SettingSpecifier toggle(Dictionary{{"Type", "PSToggleSwitchSpecifier"}, {"DefaultValue", "NO"},
                                       {"TrueValue", "NO"}, {"FalseValue", "YES"}});
    // The default is compared with TrueValue before any reading as a boolean: "NO" equals "NO",
    // hence on. By the same rule the stored "YES" below is the false value, hence off.
    EXPECT_TRUE(toggle.defaultBoolValue());
    EXPECT_FALSE(toggle.boolForStoredValue(Value("YES")));
    EXPECT_FALSE(SettingSpecifier(Dictionary{{"Type", "PSToggleSwitchSpecifier"}}).defaultBoolValue());

    // Values and titles of unequal length give no title; a number is not the text of its digits.
    SettingSpecifier uneven(Dictionary{{"Type", "PSMultiValueSpecifier"}, {"Values", Array{1, 2, 3}},
                                       {"Titles", Array{"one", "two"}}});
    // Value 1 has a title at its own position, yet gets none: three values against two titles void
    // the whole pairing, not just the value left over.
    EXPECT_FALSE(uneven.titleForCurrentValue(Value(1)));
    SettingSpecifier choice(Dictionary{{"Type", "PSMultiValueSpecifier"}, {"Values", Array{1, "2"}},
                                       {"Titles", Array{"one", "two"}}});
    EXPECT_EQ(choice.titleForCurrentValue(Value(1)), "one");
    EXPECT_EQ(choice.titleForCurrentValue(Value("2")), "two");
    EXPECT_FALSE(choice.titleForCurrentValue(Value("1")));
    EXPECT_FALSE(choice.titleForCurrentValue(Value(2)));
    EXPECT_TRUE(SettingSpecifier(Dictionary{{"Type", "PSTextFieldSpecifier"}, {"Values", Array{1}}})
                    .multipleValuesDict()
                    .empty());   // only choice and title-value rows keep values

    // Button texts fall back to the title; colours only from colour objects.
    SettingSpecifier button(Dictionary{{"Type", "SettingButtonSpecifier"}, {"Title", "Go"}, {"DisableText", "Off"},
                                       {"TextColor", "red"}});
    // There is no EnableText here, so the title steps in, while DisableText is given and wins over
    // it. The string "red" is no colour object and leaves the text at its default, black.
    EXPECT_EQ(button.enableText(), "Go");
    EXPECT_EQ(button.disableText(), "Off");
    EXPECT_EQ(button.textColor(), platform::Color::black());
    EXPECT_EQ(button.btnBgColor(), platform::Color::white());
    // The colour object goes under the same key and takes the place of the string "red", so the
    // getter now has something it accepts.
    button.setValue(Value(std::make_shared<SettingColor>(platform::Color::rgb(1, 2, 3))), "TextColor");
    EXPECT_EQ(button.textColor(), platform::Color::rgb(1, 2, 3));

    // A text set at run time shows, localised through the reader.
    write("Settings.bundle", "Root.plist", Array{row("PSTitleValueSpecifier", "Account", "ACCOUNT")});
    writeStrings("Settings.bundle", "\"LOADING\" = \"加载中\";\n");
    const auto reader = SettingSchemaReader::init();
    const auto account = reader->specifierForIndexPath(0, 0);
    // The description gives this row no Text, and its title does not step in for it.
    EXPECT_FALSE(account->text());
    account->setValue(Value("LOADING"), "Text");
    EXPECT_EQ(account->text(), "加载中");

    // A row without a Type still answers these getters. An unknown name such as "Maybe" falls back
    // to the default, and an absent number reads as 0.
    SettingSpecifier field(Dictionary{{"KeyboardType", "NumberPad"}, {"AutocapitalizationType", "Words"},
                                      {"AutocorrectionType", "Maybe"}, {"MinimumValue", 1.5}});
    EXPECT_EQ(field.keyboardType(), platform::ui::KeyboardType::NumberPad);
    EXPECT_EQ(field.autocapitalizationType(), SettingAutocapitalizationType::Words);
    EXPECT_EQ(field.autoCorrectionType(), SettingAutocorrectionType::Default);
    EXPECT_EQ(field.minimumValue(), 1.5f);
    EXPECT_EQ(field.maximumValue(), 0.0f);
}

// A store with neither objectForKey nor setObject of its own.
class BareStore : public SettingAbstractStore {};

TEST_F(SettingsEngineTest, StoresKeepValuesByKind) {
    BareStore bare;
    // The typed setter throws too, as the base class has nowhere to put a value.
    EXPECT_THROW(bare.setBool(true, "k"), std::logic_error);
    // Caught by hand because the message is checked as well; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        bare.objectForKey("k");
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Unimplemented"), std::string::npos);
    }
    // Unlike reading and writing, synchronize does not throw on a bare store but reports false.
    EXPECT_FALSE(bare.synchronize());

    // The file store: 32-bit integers and single-precision floats, written out whole.
    const auto path = (fs::path(home()) / "values.plist").string();
    {
        // The inner scope ends this store before the next one opens the path, so what the second
        // reads can have come only from the file.
        SettingFileStore store(path);
        EXPECT_TRUE(store.objectForKey("missing").isNull());
        EXPECT_FALSE(store.boolForKey("missing"));
        // The shift binds before the "or": 2^33 + 5 = 8589934597. Its low 32 bits are 5, which is
        // what the store gives back.
        store.setInteger(std::int64_t{1} << 33 | 5, "big");
        store.setFloat(0.1f, "float");
        store.setObject(Value("text"), "text");
        store.setBool(true, "flag");
        EXPECT_EQ(store.integerForKey("big"), 5);
        EXPECT_EQ(store.floatForKey("float"), 0.1f);
        ASSERT_TRUE(store.synchronize());
    }
    SettingFileStore reread(path);
    EXPECT_EQ(reread.objectForKey("text"), Value("text"));
    EXPECT_TRUE(reread.boolForKey("flag"));
    EXPECT_EQ(reread.integerForKey("big"), 5);

    // An unreadable file starts empty; a write that cannot land says so.
    std::ofstream(path) << "not a property list";
    SettingFileStore damaged(path);
    EXPECT_TRUE(damaged.objectForKey("text").isNull());
    SettingFileStore nowhere((fs::path(home()) / "no" / "such" / "folder" / "v.plist").string());
    // Setting a value needs no file, so this goes through. The absent folders matter when
    // synchronize writes, and it does not create them.
    nowhere.setBool(true, "k");
    EXPECT_FALSE(nowhere.synchronize());

    // The user-defaults store keeps the full width.
    SettingUserDefaultsStore defaults;
    // 2^33 has nothing in its low 32 bits, so a store that cut it down would give 0. Reading it
    // through UserDefaults as well shows that the store writes to the standard defaults and keeps
    // no copy apart.
    defaults.setInteger(std::int64_t{1} << 33, "settingsEngineBig");
    EXPECT_EQ(defaults.integerForKey("settingsEngineBig"), std::int64_t{1} << 33);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("settingsEngineBig"), std::int64_t{1} << 33);
    // Setting a null value removes the entry, which also keeps the test's key out of the shared
    // defaults.
    defaults.setObject(Value(), "settingsEngineBig");
    EXPECT_TRUE(defaults.objectForKey("settingsEngineBig").isNull());
}

}  // namespace
