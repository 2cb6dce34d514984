// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser in a folder tree of the test's own, driven as a person
// would: patterns, moving through folders, names typed with and without an
// extension, names that do not exist, Cancel.
#include "chooser/file_chooser.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "support/current_directory.h"
#include "support/program_fixture.h"

#include <sys/stat.h>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;
namespace id = fileOpen;

class FileChooserTest : public ProgramTest {
protected:
    void SetUp() override {
        root_ = file("tree");
        for (const char* folder : {"tree/sounds", "tree/sounds/more", "tree/sounds/sub.dir", "tree/.hidden"}) {
            fs::create_directories(file(folder));
        }
        for (const char* name : {"tree/sounds/ding.wav", "tree/sounds/Bell.WAV", "tree/sounds/readme.txt",
                                 "tree/sounds/tune.mid", "tree/sounds/more/far.wav", "tree/sounds/sub.dir/ding"}) {
            std::ofstream(file(name)) << "RIFF";
        }
        here_ = std::make_unique<CurrentDirectoryGuard>();
        fs::current_path(root_);
        start();
    }
    void TearDown() override { here_.reset(); }

    // Opens the chooser from inside the program; it stays open for the test.
    WindowHandle open(std::uint16_t options, const char* pattern = "*.WAV", std::string name = "") {
        name_ = std::move(name);
        result_.reset();
        simulation().act([this, options, pattern] {
            result_ = chooseFile(window(), "Select A Wave File", chooserOptionsAndMode(options, openToTestExistence),
                                 pattern, name_);
        });
        return openDialog();
    }
    void act(std::function<void()> action) { simulation().act(std::move(action)); }

    std::vector<std::string> entries(WindowHandle dialog, int list) const {
        std::vector<std::string> texts;
        for (int index = 0; index < listCount(dialog, list); ++index) {
            texts.push_back(listEntry(dialog, list, index));
        }
        return texts;
    }

    fs::path root_;
    std::unique_ptr<CurrentDirectoryGuard> here_;
    std::string name_;
    std::optional<int> result_;
};

using Names = std::vector<std::string>;

TEST_F(FileChooserTest, ListsFoldersAndFilesAndMovesThroughThem) {
    const WindowHandle dialog = open(chooserOption::beepWhenMissing | chooserOption::unused);
    ASSERT_EQ(dialogTemplateName(dialog), "DlgOpenBox");
    EXPECT_EQ(getWindowText(dialog), "Select A Wave File");
    EXPECT_EQ(dialogSize(dialog).width(), 190) << "cut at the width marker";
    EXPECT_EQ(getDlgItemText(dialog, id::name, 128), "*.WAV");
    EXPECT_EQ(getDlgItemText(dialog, id::path, 256), fs::canonical(root_).string());
    EXPECT_EQ(entries(dialog, id::directories), (Names{"../", "sounds/"}));
    EXPECT_EQ(entries(dialog, id::files), Names{});

    // A double click on a folder goes in and lists it with the same pattern.
    act([&] { doubleClickListEntry(dialog, id::directories, 1); });
    EXPECT_EQ(getDlgItemText(dialog, id::path, 256), fs::canonical(root_ / "sounds").string());
    EXPECT_EQ(entries(dialog, id::files), (Names{"Bell.WAV", "ding.wav"}));
    EXPECT_EQ(entries(dialog, id::directories), (Names{"../", "more/", "sub.dir/"}));
    EXPECT_EQ(getDlgItemText(dialog, id::name, 128), "*.WAV");

    // Two patterns list the matches of both.
    act([&] {
        typeIntoDlgItem(dialog, id::name, "*.MID;*.WAV");
        pressDialogKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(entries(dialog, id::files), (Names{"Bell.WAV", "ding.wav", "tune.mid"}));
    EXPECT_EQ(getDlgItemText(dialog, id::name, 128), "*.MID;*.WAV");

    // A pattern with a folder moves there and keeps the pattern part.
    act([&] {
        typeIntoDlgItem(dialog, id::name, "more/*.wav");
        pressDialogKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(getDlgItemText(dialog, id::path, 256), fs::canonical(root_ / "sounds/more").string());
    EXPECT_EQ(entries(dialog, id::files), Names{"far.wav"});
    EXPECT_EQ(getDlgItemText(dialog, id::name, 128), "*.wav");

    // Choosing a file from the list and OK hands back its full path.
    act([&] { chooseListEntry(dialog, id::files, 0); });
    EXPECT_EQ(getDlgItemText(dialog, id::name, 128), "far.wav");
    act([&] { doubleClickListEntry(dialog, id::files, 0); });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(name_, fs::canonical(root_ / "sounds/more/far.wav").string());
}

// A name typed without an extension gets the pattern's; one whose folder
// part has a dot does not.
TEST_F(FileChooserTest, TheDefaultExtension) {
    struct Case {
        const char* typed;
        std::optional<const char*> chosen;  // relative to tree/sounds; nothing: not found
    };
    const Case cases[] = {{"ding", "ding.wav"}, {"bell", std::nullopt}, {"Bell", "Bell.WAV"},
                          {"sub.dir/ding", "sub.dir/ding"}, {"./more/far", "more/far.wav"}, {"nothing", std::nullopt}};
    fs::current_path(root_ / "sounds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const WindowHandle dialog = open(0);
        act([&] {
            typeIntoDlgItem(dialog, id::name, c.typed);
            pressDialogKey(dialog, VK_RETURN);
        });
        EXPECT_EQ(openDialog(), noWindow);
        if (c.chosen) {
            EXPECT_EQ(result_, 1);
            EXPECT_EQ(name_, fs::canonical(root_ / "sounds" / *c.chosen).string());
        } else {
            EXPECT_EQ(result_, -1);
        }
        fs::current_path(root_ / "sounds");
    }
    EXPECT_EQ(withDefaultExtension("x", "*.EXE"), "x") << "programs have no extension here";
    EXPECT_EQ(withDefaultExtension("x", "*.WAV;*.MID"), "x.WAV");
    EXPECT_EQ(withDefaultExtension("x", "*"), "x");
}

TEST_F(FileChooserTest, AMissingNameBeepsAndStaysWithOptionOne) {
    const int beepsBefore = simulation().beepCount();
    const WindowHandle dialog = open(chooserOption::beepWhenMissing | chooserOption::unused);
    act([&] {
        typeIntoDlgItem(dialog, id::name, "no-such-sound");
        pressDialogKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(simulation().beepCount(), beepsBefore + 1);
    EXPECT_FALSE(result_);
    act([&] { pressDialogKey(dialog, VK_ESCAPE); });
    EXPECT_EQ(result_, 0);
}

// An empty name disables OK, and Enter then does nothing. Cancel leaves the
// caller's name as it was, and the folder where the person went.
TEST_F(FileChooserTest, EmptyNameAndCancel) {
    const WindowHandle dialog = open(chooserOption::beepWhenMissing, "*.WAV", "kept.wav");
    act([&] { typeIntoDlgItem(dialog, id::name, ""); });
    EXPECT_FALSE(isDlgItemEnabled(dialog, IDOK));
    act([&] { pressDialogKey(dialog, VK_RETURN); });
    EXPECT_EQ(openDialog(), dialog);
    act([&] { doubleClickListEntry(dialog, id::directories, 1); });
    EXPECT_TRUE(isDlgItemEnabled(dialog, IDOK));
    act([&] { clickDlgItem(dialog, IDCANCEL); });
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(name_, "kept.wav");
    EXPECT_EQ(fs::current_path(), fs::canonical(root_ / "sounds"));
}

TEST_F(FileChooserTest, OptionsOfTheButtonAndTheEdit) {
    struct Case {
        std::uint16_t options;
        const char* okText;
        const char* edit;
    };
    const Case cases[] = {{0, "Ok", "*.WAV"},
                          {chooserOption::emptyEdit, "Ok", ""},
                          {chooserOption::saveButton, "&Save", "start.wav"},
                          {chooserOption::saveButton | chooserOption::openButton, "&Open", "start.wav"}};
    for (const Case& c : cases) {
        const WindowHandle dialog = open(c.options, "*.WAV", "start.wav");
        EXPECT_EQ(getDlgItemText(dialog, IDOK, 32), c.okText) << c.options;
        EXPECT_EQ(getDlgItemText(dialog, id::name, 128), c.edit) << c.options;
        act([&] { pressDialogKey(dialog, VK_ESCAPE); });
    }
}

}  // namespace
}  // namespace tickora::test
