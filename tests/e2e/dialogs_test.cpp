// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs on a real desktop, used by the keyboard as a person would:
// the system box, the menu letter, Alt and the underlined letter to a field,
// typing, Enter; the caption then shows what was set.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "resources/dialog_templates.h"

#include <csignal>
#include <cstring>
#include <functional>

#include <set>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class DialogsOnTheDesktopTest : public DesktopTest {};

TEST_P(DialogsOnTheDesktopTest, SetTheTimeAndDateByKeyboard) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "s", "Time and Date");
    ASSERT_TRUE(dialog) << "no Time and Date dialog\n" << programOutput();

    // Alt+T to the time, Alt+D to the date: each field's text is selected,
    // so typing replaces it. The time form is PM (the clock started at 15:04).
    keys({"alt+t"});
    type("10:30:00");
    keys({"alt+d"});
    type("12-25-2026");
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window) == "10:30 PM Fri 12/25/26  "; }, 3000ms))
        << "the caption is \"" << probe().title(*window) << "\"\n" << programOutput();
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms));
}

TEST_P(DialogsOnTheDesktopTest, ARefusedDateShowsTheErrorAndTheDialogStays) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::string caption = probe().title(*window);
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "s", "Time and Date");
    ASSERT_TRUE(dialog) << programOutput();

    keys({"alt+d"});
    type("2-30-95");
    keys({"Return"});
    const std::optional<WindowId> box = waitForTitled("Tickora", window);
    ASSERT_TRUE(box) << "no error box\n" << programOutput();
    EXPECT_TRUE(probe().viewable(*dialog));

    // The box goes with Enter; the dialog stays, with the text typed.
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*box); }, 2000ms));
    EXPECT_TRUE(throughout([&] { return probe().viewable(*dialog); }, 500ms));
    // The keys are the dialog's again.
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == dialog; }, 2000ms))
        << "the active window is " << probe().activeWindow().value_or(0) << ", the dialog " << *dialog;
    keys({"Escape"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms));
    EXPECT_EQ(probe().title(*window), caption);
}

// A field enabled after the dialog opened (Countdown From, once a countdown
// is chosen) takes a click and what is typed there: the countdown runs from
// the minutes typed.
TEST_P(DialogsOnTheDesktopTest, AFieldEnabledAfterTheDialogOpenedTakesAClick) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(startCountdownByKeyboard(*window, "7")) << programOutput();
    EXPECT_TRUE(eventually([&] { return probe().title(*window).starts_with(" C1 00:06:5"); }, 3000ms))
        << "title: " << probe().title(*window);
}

// Preferences opened from the system box: the dialog is drawn, and a change
// made by the keyboard reaches the caption on OK.
TEST_P(DialogsOnTheDesktopTest, PreferencesChangeTheCaption) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "p", "Preferences");
    ASSERT_TRUE(dialog) << programOutput();

    // The first tab stop is the time list: Down picks "15:00" there.
    keys({"Down", "Return"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window).rfind("15:04", 0) == 0; }, 3000ms))
        << "the caption is \"" << probe().title(*window) << "\"\n" << programOutput();
}

// On a desktop where no program opens documents (no xdg-open, no browser
// on the PATH), Help says so in a message box instead of only on the
// terminal; the box goes with Enter and the clock runs on.
TEST_P(DialogsOnTheDesktopTest, HelpWithoutAViewerShowsABox) {
    const TemporaryDirectory emptyFolder;
    ChildProcess& clock =
        startProgram({TICKORA_PROGRAM}, {{"PATH", emptyFolder.path().string()}, {"BROWSER", std::nullopt}});
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    std::optional<WindowId> box;
    ASSERT_TRUE(chooseFromSystemMenu(*window, "h", [&] {
        box = waitForTitled("Help", window, 0ms);
        return box.has_value();
    })) << "no box titled Help\n"
        << programOutput();
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == box; }, 3000ms));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*box); }, 2000ms));
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogsOnTheDesktopTest, everyWindowManager, windowManagerName);

// Every field of a dialog takes the focus and the caret from a click: what
// is typed then shows in that field. Controls named are clicked first, as
// a person would to make a field usable (a countdown for Countdown From);
// a row may go on to a dialog opened from the first.
struct FieldsCase {
    const char* name;
    const char* menuLetter;
    const char* templateName;
    std::vector<int> clickedFirst;
    std::vector<int> fields;  // in the dialog of templateName, or of the one opened
    int opens = 0;            // a control of the first dialog that opens a second one
    const char* openedTemplate = nullptr;
    const char* openedCaption = nullptr;
};

void PrintTo(const FieldsCase& row, std::ostream* out) { *out << row.name; }

// The caption a template's dialog opens with.
std::string captionOf(const std::string& templateName) {
    for (const platform::DialogTemplate& layout : dialogTemplates()) {
        if (layout.name == templateName) {
            return layout.caption;
        }
    }
    return {};
}

// The pixels inside a field's frame, as the screen shows them now.
std::vector<Rgb> fieldPixels(DesktopProbe& probe, DesktopProbe::WindowId dialog, const ScreenRect& field) {
    std::vector<Rgb> inside;
    const std::optional<WindowPixels> pixels = probe.capture(dialog);
    if (!pixels) {
        return inside;
    }
    for (int y = field.top + 3; y < field.bottom() - 3 && y < pixels->height; ++y) {
        for (int x = field.left + 3; x < field.right() - 3 && x < pixels->width; ++x) {
            inside.push_back(pixels->at(x, y));
        }
    }
    return inside;
}

// True once the field is drawn white: it takes input.
bool fieldEnabled(DesktopProbe& probe, DesktopProbe::WindowId dialog, const ScreenRect& field) {
    const std::optional<WindowPixels> pixels = probe.capture(dialog);
    return pixels && pixels->at(field.right() - 4, field.top + field.height / 2) == Rgb{255, 255, 255};
}

// A table of desktop cases, each about one dialog (a row's menuLetter and
// templateName): the clock started and that dialog opened from its system
// menu, with the focus.
template <typename Case>
class DialogCaseTest : public DesktopCaseTest<Case> {
protected:
    std::optional<DesktopFixture::WindowId> startWithDialog() {
        clock_ = &this->startClock();
        const std::optional<DesktopFixture::WindowId> window = this->waitForClock(*clock_);
        if (!window) {
            ADD_FAILURE() << "no clock\n" << this->programOutput();
            return std::nullopt;
        }
        return this->openFromSystemMenu(*window, this->row().menuLetter, captionOf(this->row().templateName));
    }

    ChildProcess* clock_ = nullptr;
};

class FieldsOnTheDesktopTest : public DialogCaseTest<FieldsCase> {};

TEST_P(FieldsOnTheDesktopTest, AClickIntoAFieldTakesWhatIsTyped) {
    using namespace std::chrono_literals;
    std::optional<WindowId> dialog = startWithDialog();
    ASSERT_TRUE(dialog) << programOutput();
    std::string templateName = row().templateName;
    for (const int id : row().clickedFirst) {
        ASSERT_TRUE(clickControl(*dialog, templateName, id));
    }
    if (row().opens != 0) {
        const WindowId first = *dialog;
        ASSERT_TRUE(clickControl(first, templateName, row().opens));
        dialog = waitForTitled(row().openedCaption, first);
        ASSERT_TRUE(dialog) << "no window titled " << row().openedCaption << "\n" << programOutput();
        ASSERT_TRUE(eventually([&] { return probe().activeWindow() == dialog && drawn(*dialog); }, 3000ms));
        templateName = row().openedTemplate;
    }
    for (const int id : row().fields) {
        const std::optional<ScreenRect> field = controlRect(*dialog, templateName, id);
        ASSERT_TRUE(field);
        ASSERT_TRUE(eventually([&] { return fieldEnabled(probe(), *dialog, *field); }, 3000ms))
            << "field " << id << " is not enabled";
        const std::vector<Rgb> before = fieldPixels(probe(), *dialog, *field);
        ASSERT_TRUE(clickAt(*dialog, field->left + field->width * 3 / 4, field->top + field->height / 2, 1));
        keys({"ctrl+a"});
        type("2");
        if (!eventually([&] { return fieldPixels(probe(), *dialog, *field) != before; }, 3000ms)) {
            const std::optional<WindowPixels> look = probe().capture(*dialog);
            ADD_FAILURE() << "what was typed after a click into field " << id << " did not show there: "
                          << (look ? saveScreenshot(*look, "typed-" + std::to_string(id)).value_or("") : "no pixels");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldsOnTheDesktopTest,
    ::testing::Combine(
        everyWindowManager,
        ::testing::Values(
            FieldsCase{"CountdownFrom", "t", timersTemplate, {timers::stopwatch1 + 2}, {timers::countdownFrom}},
            FieldsCase{"TimeAndDate", "s", setDateTimeTemplate, {}, {setDateTime::timeField, setDateTime::dateField}},
            FieldsCase{"Preferences",
                       "p",
                       preferencesTemplate,
                       {preferences::saverDelay},
                       {preferences::timeSeparator, preferences::dayNameSeparator, preferences::dateSeparator1,
                        preferences::dateSeparator2, preferences::leftSpace, preferences::rightSpace,
                        preferences::delayTime}},
            FieldsCase{"HourlyAlert",
                       "o",
                       hourlyAlertTemplate,
                       {hourlyAlert::waveFile, hourlyAlert::repeat},
                       {hourlyAlert::fileName, hourlyAlert::count}},
            FieldsCase{"AlarmSettings",
                       "l",
                       alarmSettingsTemplate,
                       {alarmSettings::actionProgram},
                       // The number first: moving to another alarm checks the fields typed into.
                       {alarmSettings::number, alarmSettings::time, alarmSettings::date, alarmSettings::program,
                        alarmSettings::waveFile, alarmSettings::repeat}},
            FieldsCase{"EnhancedAlarms", "l", alarmSettingsTemplate, {}, {enhancedAlarms::startDate},
                       alarmSettings::enhanced, enhancedAlarmsTemplate, "Enhanced Alarms"},
            FieldsCase{"FileOpen", "l", alarmSettingsTemplate, {}, {fileOpen::name}, alarmSettings::listWaveFiles,
                       fileOpenTemplate, "Select A Wave File"})),
    caseAndWindowManagerName<FieldsCase>);


// Alt with a letter that names one radio button or check box chooses it,
// rather than only moving the focus there: OK then keeps the choice, which
// the configuration file holds once the clock has ended.
struct LetterCase {
    const char* name;
    const char* menuLetter;
    const char* templateName;
    std::vector<std::string> keys;
    std::function<bool(const Settings&, const AlarmEntry&)> chosen;  // of the record and the first alarm
};

void PrintTo(const LetterCase& row, std::ostream* out) { *out << row.name; }

class AltLetterTest : public DialogCaseTest<LetterCase> {};

TEST_P(AltLetterTest, TheLetterChoosesTheButtonItNames) {
    using namespace std::chrono_literals;
    const std::optional<WindowId> dialog = startWithDialog();
    ASSERT_TRUE(dialog) << programOutput();
    for (const std::string& key : row().keys) {
        keys({key});
        std::this_thread::sleep_for(300ms);  // a letter clicks its button a moment later, seen pressed first
    }
    keys({"Return"});
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 3000ms)) << "OK did not close the dialog";
    clock_->sendSignal(SIGTERM);
    ASSERT_TRUE(clock_->waitForExit(5s)) << programOutput();

    const std::optional<std::string> bytes = fileBytes(home() / "TICKORA.CFG");
    ASSERT_TRUE(bytes && bytes->size() >= sizeof(Settings) + sizeof(AlarmEntry));
    Settings record{};
    AlarmEntry first{};
    std::memcpy(&record, bytes->data(), sizeof record);
    std::memcpy(&first, bytes->data() + sizeof record, sizeof first);
    EXPECT_TRUE(row().chosen(record, first)) << "the letters did not choose their buttons";
}

INSTANTIATE_TEST_SUITE_P(
    Letters, AltLetterTest,
    ::testing::Combine(
        everyWindowManager,
        ::testing::Values(LetterCase{"TwentyFourHour", "s", setDateTimeTemplate, {"alt+2"},
                                     [](const Settings& record, const AlarmEntry&) {
                                         return record.timeEntryMode == setDateTime::form24;
                                     }},
                          // The speaker, so that the alert needs no file.
                          LetterCase{"HourlyAlert", "o", hourlyAlertTemplate, {"alt+s", "alt+a"},
                                     [](const Settings& record, const AlarmEntry&) {
                                         return record.hourlyAlertOn == 1 && record.hourlySound == hourlyAlert::speakerBeep;
                                     }},
                          LetterCase{"AlarmIn24HourForm", "l", alarmSettingsTemplate, {"alt+2"},
                                     [](const Settings&, const AlarmEntry& alarm) {
                                         return alarm.timeEntryForm == alarmSettings::form24;
                                     }})),
    caseAndWindowManagerName<LetterCase>);

// Every dialog as the desktop shows it, at the screen's density and at twice
// that: drawn whole, with no black block where a part was never painted.
// The pictures are kept (TICKORA_SCREENSHOTS) to be looked at.
struct PictureCase {
    const char* name;
    const char* menuLetter;
    const char* templateName;
    int opens = 0;  // a control of the first dialog that opens the one pictured
    const char* openedCaption = nullptr;
};

void PrintTo(const PictureCase& row, std::ostream* out) { *out << row.name; }

// A square of black pixels as large as a letter: text is never that dark
// and that wide at once, so it is a part never painted.
bool blackBlock(const WindowPixels& pixels) {
    constexpr int block = 12;
    for (int top = 0; top + block <= pixels.height; top += block / 2) {
        for (int left = 0; left + block <= pixels.width; left += block / 2) {
            if (pixels.count(Rgb{0, 0, 0}, left, top, left + block, top + block) == block * block) {
                return true;
            }
        }
    }
    return false;
}

class DialogPictureTest
    : public DesktopFixture,
      public ::testing::WithParamInterface<std::tuple<WindowManager, PictureCase, int>> {
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
    const PictureCase& row() const { return std::get<1>(GetParam()); }
    int scale() const { return std::get<2>(GetParam()); }
    // A screen of twice the density has twice the pixels.
    void SetUp() override { startDesktop(1024 * scale(), 768 * scale()); }

};

TEST_P(DialogPictureTest, TheDialogIsDrawnWhole) {
    using namespace std::chrono_literals;
    ChildProcess& clock = startProgram({TICKORA_PROGRAM}, {{"QT_SCALE_FACTOR", std::to_string(scale())}});
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    std::optional<WindowId> dialog = openFromSystemMenu(*window, row().menuLetter, captionOf(row().templateName));
    ASSERT_TRUE(dialog) << programOutput();
    if (row().opens != 0) {
        const WindowId first = *dialog;
        ASSERT_TRUE(clickControl(first, row().templateName, row().opens));
        dialog = waitForTitled(row().openedCaption, first);
        ASSERT_TRUE(dialog) << "no window titled " << row().openedCaption << "\n" << programOutput();
    }
    std::optional<WindowPixels> pixels;
    const bool whole = eventually([&] {
        pixels = probe().capture(*dialog);
        return pixels && drawn(*pixels) && !blackBlock(*pixels);
    }, 3000ms);
    ASSERT_TRUE(pixels) << "no picture of the dialog";
    const std::optional<std::filesystem::path> file = saveScreenshot(*pixels, std::to_string(scale()) + "x");
    EXPECT_TRUE(whole) << "not drawn whole: " << file.value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DialogPictureTest,
    ::testing::Combine(
        everyWindowManager,
        ::testing::Values(PictureCase{"Preferences", "p", preferencesTemplate},
                          PictureCase{"TimeAndDate", "s", setDateTimeTemplate},
                          PictureCase{"Timers", "t", timersTemplate},
                          PictureCase{"HourlyAlert", "o", hourlyAlertTemplate},
                          PictureCase{"AlarmSettings", "l", alarmSettingsTemplate},
                          PictureCase{"EnhancedAlarms", "l", alarmSettingsTemplate, alarmSettings::enhanced,
                                      "Enhanced Alarms"},
                          PictureCase{"FileOpen", "l", alarmSettingsTemplate, alarmSettings::listWaveFiles,
                                      "Select A Wave File"}),
        ::testing::Values(1, 2)),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::to_string(std::get<2>(info.param)) + "x_" +
               XvfbSession::name(std::get<0>(info.param));
    });

// The arrows of a spin sit at the right edge of their field: the upper one
// raises the value in the field, the lower one lowers it (and does nothing
// at the lowest value).
struct SpinCase {
    const char* name;
    const char* menuLetter;
    const char* templateName;
    std::vector<int> clickedFirst;  // to make the field usable, and to take the focus (and its caret) from it
    int field;
};

void PrintTo(const SpinCase& row, std::ostream* out) { *out << row.name; }

class SpinArrowsTest : public DialogCaseTest<SpinCase> {};

TEST_P(SpinArrowsTest, TheUpperArrowRaisesTheValueAndTheLowerOneNotBelowTheLowest) {
    using namespace std::chrono_literals;
    const std::optional<WindowId> dialog = startWithDialog();
    ASSERT_TRUE(dialog) << programOutput();
    for (const int id : row().clickedFirst) {
        ASSERT_TRUE(clickControl(*dialog, row().templateName, id));
    }
    const std::optional<ScreenRect> field = controlRect(*dialog, row().templateName, row().field);
    ASSERT_TRUE(field);
    const auto shown = [&] { return fieldPixels(probe(), *dialog, *field); };
    // The value 1, the lowest, shown once the field takes input.
    ASSERT_TRUE(eventually([&] { return fieldEnabled(probe(), *dialog, *field); }, 3000ms)) << "the field is not enabled";
    const std::vector<Rgb> lowest = shown();
    const int arrowsX = field->right() + field->height / 3;
    // Below the lowest value the lower arrow does nothing; the upper one
    // raises it.
    ASSERT_TRUE(clickAt(*dialog, arrowsX, field->top + field->height * 3 / 4, 1));
    EXPECT_TRUE(throughout([&] { return shown() == lowest; }, 700ms)) << "the lower arrow raised the value";
    ASSERT_TRUE(clickAt(*dialog, arrowsX, field->top + field->height / 4, 1));
    EXPECT_TRUE(eventually([&] { return shown() != lowest; }, 3000ms)) << "the upper arrow changed nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Spins, SpinArrowsTest,
    ::testing::Combine(everyWindowManager,
                       ::testing::Values(SpinCase{"AlarmNumber", "l", alarmSettingsTemplate,
                                                  {alarmSettings::remindOnStartup}, alarmSettings::number},
                                         SpinCase{"WaveRepeat", "l", alarmSettingsTemplate, {alarmSettings::soundWave},
                                                  alarmSettings::repeat},
                                         SpinCase{"HourlyCount", "o", hourlyAlertTemplate, {hourlyAlert::repeat},
                                                  hourlyAlert::count})),
    caseAndWindowManagerName<SpinCase>);

}  // namespace
}  // namespace tickora::test
