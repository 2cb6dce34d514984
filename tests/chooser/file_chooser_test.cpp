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

// The chooser shows and hands back names in Windows-1252, as the records
// keep them, and finds the files the file system names in UTF-8. A name the
// code page cannot hold (a Greek letter, bytes that are not UTF-8) shows
// with a stand-in; a folder so named can be entered, but a file whose full
// path holds such a name is refused with a word of why.
TEST_F(FileChooserTest, NamesInTheRecordsCodePage) {
    fs::create_directories(root_ / "Lieder \xC3\xA4/\xCE\xA9 folder");
    for (const char* name : {"Lieder \xC3\xA4/Wecker \xC3\xB6.wav", "Lieder \xC3\xA4/\xCE\xA9.wav",
                             "Lieder \xC3\xA4/\xF6l.wav", "Lieder \xC3\xA4/\xCE\xA9 folder/x.wav"}) {
        std::ofstream(root_ / name) << "RIFF";
    }
    const std::string lieder = fs::canonical(root_).string() + "/Lieder \xE4";
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // typed and entered in turn; "[x]" double-clicks the listed entry x
        std::optional<std::string> chosen;  // Windows-1252; nothing: refused, the chooser stays
    };
    const Case cases[] = {
        {"listed", {"[Lieder \xE4/]", "[Wecker \xF6.wav]"}, lieder + "/Wecker \xF6.wav"},
        {"typed without its extension", {"Lieder \xE4/Wecker \xF6"}, lieder + "/Wecker \xF6.wav"},
        {"typed in full", {lieder + "/Wecker \xF6.wav"}, lieder + "/Wecker \xF6.wav"},
        {"a Greek letter", {"[Lieder \xE4/]", "[\x81.wav]"}, std::nullopt},
        {"bytes that are not UTF-8", {"[Lieder \xE4/]", "[\x81l.wav]"}, std::nullopt},
        {"in a folder with a Greek letter", {"Lieder \xE4", "[\x81 folder/]", "[x.wav]"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(root_);
        const std::size_t boxes = boxTexts().size();
        const WindowHandle dialog = open(chooserOption::beepWhenMissing | chooserOption::unused);
        for (const std::string& step : c.steps) {
            act([&] {
                if (step.front() != '[') {
                    typeIntoDlgItem(dialog, id::name, step);
                    pressDialogKey(dialog, VK_RETURN);
                    return;
                }
                const std::string entry = step.substr(1, step.size() - 2);
                const int list = entry.back() == '/' ? id::directories : id::files;
                const int index = findListEntry(dialog, list, entry);
                ASSERT_GE(index, 0) << entry << " among " << ::testing::PrintToString(entries(dialog, list));
                chooseListEntry(dialog, list, index);
                doubleClickListEntry(dialog, list, index);
            });
        }
        if (c.chosen) {
            EXPECT_EQ(openDialog(), noWindow);
            EXPECT_EQ(result_, 1);
            EXPECT_EQ(name_, *c.chosen);
            EXPECT_EQ(boxTexts().size(), boxes);
        } else {
            EXPECT_EQ(openDialog(), dialog);
            EXPECT_FALSE(result_);
            EXPECT_EQ(boxTexts().size(), boxes + 1);
            const std::string box = boxTexts().size() > boxes ? boxTexts().back() : std::string();
            EXPECT_NE(box.find("cannot keep"), std::string::npos) << box;
            EXPECT_NE(box.find(lieder + "/\x81"), std::string::npos) << box;
            act([&] { pressDialogKey(dialog, VK_ESCAPE); });
        }
    }
    // The current folder is shown in the code page too.
    fs::current_path(root_);
    const WindowHandle dialog = open(0, "Lieder \xE4/*.WAV");
    EXPECT_EQ(getDlgItemText(dialog, id::path, 256), lieder);
    EXPECT_EQ(entries(dialog, id::directories), (Names{"../", "\x81 folder/"}));
    act([&] { pressDialogKey(dialog, VK_ESCAPE); });
}

}  // namespace
}  // namespace tickora::test
