// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/desktop_fixture.h"

#include "e2e/clock_home.h"
#include "e2e/screenshot.h"
#include "resources/dialog_templates.h"
#include "support/alarm_records.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace tickora::test {
namespace {

// True when some folder in PATH holds an executable file of that name. Empty entries are skipped,
// and with PATH unset only /usr/bin and /bin are searched.
bool installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The condition is polled every 20 ms, and the first failed look gives false at once. The last
// look, after the period, makes sure it still holds at the end; with a zero period it is checked
// only once.
bool throughout(const std::function<bool()>& condition, std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
        if (!condition()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The X client and probe connections are dropped before the session that runs their server is
// ended.
void DesktopFixture::endDesktop() {
    client_.reset();
    probe_.reset();
    session_.reset();
}

// A missing window manager or xdotool skips the test rather than failing it. The ASSERTs leave
// only this function, so a caller must check for a fatal failure or a skip before going on.
void DesktopFixture::startDesktop(int width, int height) {
    XvfbSession::Options options;
    options.width = width;
    options.height = height;
    options.windowManager = windowManager();
    if (std::optional<std::string> missing = XvfbSession::missingProgram(options)) {
        GTEST_SKIP() << *missing;
    }
    if (!installed("xdotool")) {
        GTEST_SKIP() << "xdotool is not installed (package xdotool); this test needs it for mouse and keys";
    }
    session_ = std::make_unique<XvfbSession>(options);
    ASSERT_TRUE(session_->started()) << session_->error();
    probe_ = std::make_unique<DesktopProbe>();
    ASSERT_TRUE(probe_->connected()) << "cannot connect to " << session_->display();
    client_ = std::make_unique<X11TestClient>();
    ASSERT_TRUE(client_->connected()) << "cannot connect to " << session_->display();
}

ChildProcess& DesktopFixture::startProgram(const std::vector<std::string>& arguments, const Environment& changes,
                                           const std::filesystem::path& workingDirectory) {
    ChildProcess::Options options;
    options.arguments = arguments;
    // Every started program gets the test's own settings folder and clock time. The session's
    // entries and the test's changes are added after these.
    options.environment = {
        {"TICKORA_HOME", home_.path().string()},
        {"TICKORA_TIME", clockTime_},
        // Whatever the test's own environment says, the clock is to be seen
        // on the test's X server.
        {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", logs_.path().string()},
        // No session bus answers here, so the toolkit does not start one of
        // its own (dbus-launch), which would outlive the test.
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (logs_.path() / "no-session-bus").string()},
    };
    // A compositor's session has its own socket, folder and bus, which its
    // programs find in their environment.
    for (const auto& [name, value] : session_->sessionEnvironment()) {
        options.environment.emplace_back(name, value);
    }
    // A change with a value is added to the environment; one without a value names a variable the
    // child must not inherit.
    for (const auto& [name, value] : changes) {
        if (value) {
            options.environment.emplace_back(name, *value);
        } else {
            options.unset.push_back(name);
        }
    }
    options.workingDirectory = workingDirectory;
    // Logs are numbered by start order: the first program writes program-1.log, the second
    // program-2.log.
    options.errorFile = logs_.path() / ("program-" + std::to_string(processes_.size() + 1) + ".log");
    // processes_ owns every child. The reference returned stays valid as the vector grows, since
    // each child lives behind its own unique_ptr.
    processes_.push_back(std::make_unique<ChildProcess>(options));
    return *processes_.back();
}

ChildProcess& DesktopFixture::startClock() { return startProgram({TICKORA_PROGRAM}); }

// Each failing step adds a non-fatal failure and gives nothing, so the test itself decides whether
// to go on.
std::optional<DesktopFixture::ClockInDelayMode> DesktopFixture::startClockInDelayMode(std::int16_t delaySeconds) {
    if (!writeConfiguration(home(), [&](Settings& record) {
            record.saverMode = SaverMode::delay;
            record.saverDelaySeconds = delaySeconds;
        })) {
        ADD_FAILURE() << "the configuration could not be written";
        return std::nullopt;
    }
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    if (!window) {
        ADD_FAILURE() << "no clock window\n" << programOutput();
        return std::nullopt;
    }
    const std::optional<ScreenRect> shown = probe().screenRect(*window);
    if (!shown) {
        ADD_FAILURE() << "the clock's place is unknown";
        return std::nullopt;
    }
    return ClockInDelayMode{&clock, *window, *shown};
}

// A window counts only when it belongs to the process, has the class, is viewable and already has
// a title. The last lookup is returned only if this came to hold within the timeout.
std::optional<DesktopFixture::WindowId> DesktopFixture::waitForWindow(const ChildProcess& process,
                                                                const std::string& className,
                                                                std::chrono::milliseconds timeout) {
    std::optional<WindowId> found;
    const bool appeared = eventually(
        [&] {
            found = probe_->findClient(process.pid(), className);
            return found && probe_->viewable(*found) && !probe_->title(*found).empty();
        },
        timeout);
    return appeared ? found : std::nullopt;
}

std::optional<ScreenRect> DesktopFixture::waitForFirstStartPlace(WindowId window) {
    // On a first start the window's right edge sits 10 pixels in from the screen's; on a screen
    // 1024 pixels wide, right() must reach 1014. A missing rect is compared as an empty
    // ScreenRect.
    const int right = screenWidth() - 10;
    if (!eventually([&] { return probe().screenRect(window).value_or(ScreenRect{}).right() == right; })) {
        return std::nullopt;
    }
    return probe().screenRect(window);
}

std::optional<DesktopFixture::WindowId> DesktopFixture::waitForClock(const ChildProcess& process) {
    const std::optional<WindowId> window = waitForWindow(process, "Tickora");
    if (!window) {
        return std::nullopt;
    }
    // The first 200-ms tick lays the window out again (hidden, resized,
    // shown), so a test that looks at once may see the window before that;
    // on a busy machine (the sanitizer build beside other tests) that tick
    // can come late, so the window must stay put for a good while.
    constexpr auto steadyFor = std::chrono::milliseconds(800);
    // The rect is sampled every 20 ms, and any change, including the window turning unviewable
    // (nullopt), restarts the steady time. The whole wait is bounded by 3 s, so a move at 2.5 s
    // leaves only 0.5 s, which is too short for the 800 ms needed, and the wait fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::optional<ScreenRect> last = probe_->screenRect(*window);
    auto steadySince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::optional<ScreenRect> now = probe_->viewable(*window) ? probe_->screenRect(*window) : std::nullopt;
        if (now != last) {
            last = now;
            steadySince = std::chrono::steady_clock::now();
        } else if (now && std::chrono::steady_clock::now() - steadySince >= steadyFor) {
            return window;
        }
    }
    return std::nullopt;
}

std::optional<ScreenRect> DesktopFixture::placeOnceStill(WindowId window) {
    // Each look sleeps 150 ms and compares with the one before. It succeeds when two looks agree
    // and the window has a rect, and it gives up after one second.
    std::optional<ScreenRect> place = probe_->screenRect(window);
    const bool still = eventually([&] {
        const std::optional<ScreenRect> before = place;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        place = probe_->screenRect(window);
        return place && place == before;
    }, std::chrono::seconds(1));
    return still ? place : std::nullopt;
}

// Must be called before the action whose events windowManagerToldOfMove or windowWasHidden will
// read; sync makes the selection reach the server first.
void DesktopFixture::watchStructure(WindowId window) {
    XSelectInput(probe_->display(), window, StructureNotifyMask);
    probe_->sync();
}

// Drains the whole queue, so events of other kinds are lost to later calls. Only a synthetic
// ConfigureNotify (send_event set) within 8 pixels counts. Expecting (100, 50), a report at (106,
// 45) counts; one at (110, 50) does not.
bool DesktopFixture::windowManagerToldOfMove(WindowId window, int x, int y) {
    constexpr int edgeMargin = 8;
    bool told = false;
    while (XPending(probe_->display()) > 0) {
        XEvent event;
        XNextEvent(probe_->display(), &event);
        told = told || (event.type == ConfigureNotify && event.xconfigure.window == window &&
                        event.xconfigure.send_event && std::abs(event.xconfigure.x - x) <= edgeMargin &&
                        std::abs(event.xconfigure.y - y) <= edgeMargin);
    }
    return told;
}

// Also drains the whole queue. It is true if any UnmapNotify for the window was among the events.
bool DesktopFixture::windowWasHidden(WindowId window) {
    bool hidden = false;
    while (XPending(probe_->display()) > 0) {
        XEvent event;
        XNextEvent(probe_->display(), &event);
        hidden = hidden || (event.type == UnmapNotify && event.xunmap.window == window);
    }
    return hidden;
}

// A plain window of class OtherProgram, made by the test's own X client rather than by the clock.
DesktopFixture::WindowId DesktopFixture::otherWindow(int x, int y, int width, int height) {
    X11TestClient::WindowRequest request;
    request.className = "OtherProgram";
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    return client_->createWindow(request);
}

bool DesktopFixture::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // True only when xdotool exits with status 0.
    return XvfbSession::run(command) == 0;
}

// x and y are taken relative to the window (--window), and repeated clicks come 60 ms apart.
bool DesktopFixture::clickAt(WindowId window, int x, int y, int button, int clicks) {
    return xdotool({"mousemove", "--window", windowArgument(window), std::to_string(x), std::to_string(y), "click",
                    "--repeat", std::to_string(clicks), "--delay", "60", std::to_string(button)});
}

// One xdotool run, so that the steps keep their pace.
bool DesktopFixture::drag(int x, int y, int toX, int toY, int steps, std::chrono::milliseconds duration) {
    // The pause is in seconds per step: 600 ms over 6 steps gives "0.100000". Positions use
    // integer division, so going from x 0 to 10 in 3 steps visits 3, 6 and 10.
    const std::string pause = std::to_string(static_cast<double>(duration.count()) / 1000.0 / steps);
    std::vector<std::string> command{"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= steps; ++step) {
        command.insert(command.end(), {"sleep", pause, "mousemove", std::to_string(x + (toX - x) * step / steps),
                                       std::to_string(y + (toY - y) * step / steps)});
    }
    // One more pause after the last move, so the button is released at the end point after a full
    // step.
    command.insert(command.end(), {"sleep", pause, "mouseup", "1"});
    return xdotool(command);
}

// Each key name is a separate xdotool run, and failures are ignored.
void DesktopFixture::keys(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        xdotool({"key", "--delay", "40", name});
    }
}

void DesktopFixture::type(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

std::optional<DesktopFixture::NoteOnTheScreen> DesktopFixture::startClockForNote(
    const char* note, const std::function<void(Settings&)>& change) {
    using namespace std::chrono_literals;
    // change may be empty; this wrapper lets writeConfiguration call it without a check.
    const auto changeSettings = [&](Settings& record) {
        if (change) {
            change(record);
        }
    };
    const bool written = writeConfiguration(home(), changeSettings, [&](AlarmTable& table) {
        // Alarm 2 gets a note for 15:05 on 1994-07-07. The clock starts at 15:04:57, three seconds
        // earlier, so the note falls due shortly after the start, well inside the 8 s wait below.
        setOneDateNote(table[2], 1994, 7, 7, 15, 5, note);
    });
    if (!written) {
        ADD_FAILURE() << "the configuration was not written";
        return std::nullopt;
    }
    startClockAt("1994-07-07 15:04:57");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    if (!window) {
        ADD_FAILURE() << "no clock\n" << programOutput();
        return std::nullopt;
    }
    const std::optional<WindowId> message = waitForTitled(noteTitle, std::nullopt, 8000ms);
    if (!message) {
        ADD_FAILURE() << "no alarm message\n" << programOutput();
        return std::nullopt;
    }
    return NoteOnTheScreen{&clock, *window, *message};
}

std::optional<DesktopFixture::WindowId> DesktopFixture::waitForTitled(const std::string& title,
                                                                      std::optional<WindowId> except,
                                                                      std::chrono::milliseconds timeout) {
    std::optional<WindowId> found;
    // Finds the first client window, other than except, that is viewable and has exactly that
    // title; found stays empty when none appears in time.
    eventually([&] {
        for (const WindowId window : probe_->clients()) {
            if (window != except && probe_->title(window) == title && probe_->viewable(window)) {
                found = window;
                return true;
            }
        }
        return false;
    }, timeout);
    return found;
}

bool DesktopFixture::chooseFromSystemMenu(WindowId clock, const char* letter, const std::function<bool()>& chosen) {
    using namespace std::chrono_literals;
    // A click the clock was not ready for, or a letter typed before the open
    // menu had the keyboard, is tried again, as a person would.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A left click three pixels into the clock's corner is expected to open its menu, which is
        // seen as a viewable popup.
        if (!clickAt(clock, 3, 3, 1)) {
            ADD_FAILURE() << "xdotool could not click";
            return false;
        }
        if (!eventually([&] { return !probe_->viewablePopups().empty(); }, 1500ms)) {
            continue;
        }
        std::this_thread::sleep_for(150ms);  // the menu takes the keyboard once it is shown
        xdotool({"key", letter});
        if (eventually(chosen, 3000ms)) {
            return true;
        }
        // A menu still open is closed, so the next attempt's click starts with no menu shown.
        if (!probe_->viewablePopups().empty()) {
            xdotool({"key", "Escape"});
        }
    }
    return false;
}

std::optional<DesktopFixture::WindowId> DesktopFixture::openFromSystemMenu(WindowId clock, const char* letter,
                                                                           const std::string& caption) {
    using namespace std::chrono_literals;
    std::optional<WindowId> dialog;
    // The dialog is looked for with a zero timeout, so each poll made by chooseFromSystemMenu is a
    // single look.
    chooseFromSystemMenu(clock, letter, [&] {
        dialog = waitForTitled(caption, std::nullopt, 0ms);
        return dialog.has_value();
    });
    if (!dialog) {
        ADD_FAILURE() << "no window titled " << caption;
        return std::nullopt;
    }
    // Both focus and a drawn face are awaited, so that the keys and clicks that follow reach a
    // dialog that is ready for them.
    if (!eventually([&] { return probe_->activeWindow() == dialog; }, 3000ms)) {
        ADD_FAILURE() << "the dialog did not get the focus; the active window is "
                      << probe_->activeWindow().value_or(0);
        return std::nullopt;
    }
    if (!eventually([&] { return drawn(*dialog); }, 2000ms)) {
        ADD_FAILURE() << "the dialog was not drawn";
        return std::nullopt;
    }
    return dialog;
}

// Template units are scaled to the window's pixels, relative to the window: a control at x 20 in a
// template 200 wide, inside a window 400 pixels wide, lands at 40. Integer division truncates.
std::optional<ScreenRect> DesktopFixture::controlRect(WindowId dialog, const std::string& templateName, int id) {
    const std::optional<ScreenRect> window = probe_->screenRect(dialog);
    if (!window) {
        return std::nullopt;
    }
    for (const platform::DialogTemplate& layout : dialogTemplates()) {
        if (layout.name != templateName) {
            continue;
        }
        for (const platform::ControlTemplate& control : layout.controls) {
            if (control.id == id) {
                return ScreenRect{control.x * window->width / layout.width, control.y * window->height / layout.height,
                                  control.width * window->width / layout.width,
                                  control.height * window->height / layout.height};
            }
        }
    }
    ADD_FAILURE() << "no control " << id << " in the template " << templateName;
    return std::nullopt;
}

bool DesktopFixture::clickControl(WindowId dialog, const std::string& templateName, int id) {
    const std::optional<ScreenRect> control = controlRect(dialog, templateName, id);
    // Clicks the middle of the control with the left button.
    return control && clickAt(dialog, control->left + control->width / 2, control->top + control->height / 2, 1);
}

bool DesktopFixture::startCountdownByKeyboard(WindowId clock, const std::string& minutes) {
    using namespace std::chrono_literals;
    const std::optional<WindowId> dialog = openFromSystemMenu(clock, "t", "Timers");
    if (!dialog) {
        return false;
    }
    // Stopwatch 1 has the focus: the arrows go to Countdown 1, which enables
    // the "Countdown From" field (drawn white then).
    keys({"Down", "Down"});
    // A point in the "Countdown From" field right of any text.
    const ScreenRect field = controlRect(*dialog, timersTemplate, timers::countdownFrom).value_or(ScreenRect{});
    // A point 4 pixels in from the field's right edge, at half its height.
    const int fieldX = field.right() - 4;
    const int fieldY = field.top + field.height / 2;
    if (!eventually([&] {
            const std::optional<WindowPixels> pixels = probe_->capture(*dialog);
            return pixels && pixels->at(fieldX, fieldY) == Rgb{255, 255, 255};
        })) {
        ADD_FAILURE() << "the Countdown From field was not enabled";
        return false;
    }
    // A click in the field, its text typed over. A button's letter clicks it
    // a moment later (the button is seen pressed first), so OK only once the
    // countdown runs.
    clickAt(*dialog, fieldX, fieldY, 1);
    keys({"ctrl+a"});
    type(minutes);
    keys({"alt+s"});
    // The clock's title begins with " C1 " once Countdown 1 runs.
    if (!eventually([&] { return probe_->title(clock).starts_with(" C1 "); }, 3000ms)) {
        ADD_FAILURE() << "the countdown did not start: " << probe_->title(clock);
        return false;
    }
    // Return closes the dialog only after the countdown is seen running.
    keys({"Return"});
    if (!eventually([&] { return !probe_->viewable(*dialog); }, 2000ms)) {
        ADD_FAILURE() << "the Timers dialog stayed";
        return false;
    }
    return true;
}

bool DesktopFixture::drawn(WindowId window) {
    const std::optional<WindowPixels> pixels = probe_->capture(window);
    return pixels && drawn(*pixels);
}

// Drawn means not every pixel has the first pixel's colour, so an empty capture or a window of one
// flat colour counts as not drawn.
bool DesktopFixture::drawn(const WindowPixels& pixels) {
    if (pixels.pixels.empty()) {
        return false;
    }
    const Rgb first = pixels.pixels.front();
    return pixels.count(first, 0, 0, pixels.width, pixels.height) < pixels.width * pixels.height;
}

namespace {

// The note's text and a box's icon and text lie above, the buttons below.
constexpr double buttonsFrom = 0.6;

}  // namespace

// Button labels are the dark text pieces in the lower 40 percent of the window, and the button's
// enum value is their index. An index past the pieces found gives nothing.
std::optional<ScreenPoint> DesktopFixture::enabledButton(const WindowPixels& pixels, MessageButton button) {
    const std::vector<ScreenPoint> labels = pixels.darkTextPiecesIn(buttonsFrom, 1.0);
    const auto index = static_cast<std::size_t>(button);
    return index < labels.size() ? std::optional<ScreenPoint>(labels[index]) : std::nullopt;
}

// The message counts as drawn once there is dark text in the upper 60 percent.
bool DesktopFixture::messageDrawn(const WindowPixels& pixels) { return pixels.darkTextIn(0.0, buttonsFrom).has_value(); }

std::optional<ScreenPoint> DesktopFixture::waitForEnabledButton(WindowId window, MessageButton button,
                                                                 std::chrono::milliseconds timeout) {
    std::optional<ScreenPoint> found;
    eventually([&] {
        const std::optional<WindowPixels> pixels = probe_->capture(window);
        found = pixels ? enabledButton(*pixels, button) : std::nullopt;
        return found.has_value();
    }, timeout);
    return found;
}

// The error output of every process, in start order, each part headed by its process id.
std::string DesktopFixture::programOutput() const {
    std::string output;
    for (const auto& process : processes_) {
        output += "--- error output of process " + std::to_string(process->pid()) + ":\n" + process->errorOutput();
    }
    return output;
}

std::optional<std::filesystem::path> DesktopFixture::saveScreenshot(const WindowPixels& pixels,
                                                                    const std::string& name) const {
    // Slashes are replaced so the name stays one file: a suite "A/B" and a test "c/d" with the
    // name "e" give "A_B-c_d-e.png".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string fileName = std::string(test->test_suite_name()) + "-" + test->name() + "-" + name + ".png";
    std::replace(fileName.begin(), fileName.end(), '/', '_');
    const char* chosen = std::getenv("TICKORA_SCREENSHOTS");
    // A nonempty TICKORA_SCREENSHOTS chooses the folder; otherwise the file goes to the logs
    // folder.
    const std::filesystem::path file = (chosen && *chosen ? std::filesystem::path(chosen) : logs_.path()) / fileName;
    if (!savePng(pixels, file)) {
        return std::nullopt;
    }
    return file;
}

// Each window manager's name becomes the suffix of the parameterised test's name.
std::string windowManagerName(const ::testing::TestParamInfo<WindowManager>& info) {
    return XvfbSession::name(info.param);
}

// The tests written TEST_P(DesktopTest, ...), in every file of the suite.
INSTANTIATE_TEST_SUITE_P(WindowManagers, DesktopTest, everyWindowManager, windowManagerName);
// EveryDesktopTest runs over everyDesktop and is named the same way.
INSTANTIATE_TEST_SUITE_P(Desktops, EveryDesktopTest, everyDesktop, windowManagerName);

}  // namespace tickora::test
