// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog the program opens, in the states a person brings it to, as the
// desktop draws it (Qt's offscreen platform): no control's text is wider or
// taller than the room its control gives it, no control overlaps another
// unless one frames the other whole, and every control lies inside the
// dialog, clear of its edges. Measured with the widgets' own fonts and style,
// at the desktop's font and at 13 points; the test program runs again with
// QT_SCALE_FACTOR=2 for a screen of twice the density.
//
// The dialogs are opened by the program itself in simulation mode, so each
// is seen with the texts, list entries and choices its procedure puts in.
#include "platform/qt/dialog_view.h"

#include "alarms/alarm_entry.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/alarm_records.h"
#include "support/environment_variable.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tickora::test {
namespace {

using namespace platform;
using qt::shownText;

// Controls keep at least this many pixels from the dialog's edges.
constexpr int edgeClearance = 4;

// The widest date and time of the year: the fields show them whole.
constexpr char startTime[] = "2026-12-28 23:58:00";

// A dialog as its procedure filled it, read through the dialog functions,
// with the template's places.
DialogState snapshot(WindowHandle dialog) {
    const std::string name = dialogTemplateName(dialog);
    const std::vector<DialogTemplate> templates = dialogTemplates();
    const auto found = std::ranges::find_if(templates, [&](const DialogTemplate& item) { return item.name == name; });
    DialogState state;
    if (found == templates.end()) {
        ADD_FAILURE() << "no template " << name;
        return state;
    }
    state.name = name;
    state.caption = getWindowText(dialog);
    const Rect size = dialogSize(dialog);
    state.width = size.width();
    state.height = size.height();
    for (const ControlTemplate& layout : found->controls) {
        ControlState control;
        control.layout = layout;
        control.text = layout.text;
        if (layout.id != IDC_STATIC && hasDlgItem(dialog, layout.id)) {
            control.text = getDlgItemText(dialog, layout.id, 1024);
            control.enabled = isDlgItemEnabled(dialog, layout.id);
            control.check = isDlgButtonChecked(dialog, layout.id);
            for (int entry = 0; entry < listCount(dialog, layout.id); ++entry) {
                control.entries.push_back(listEntry(dialog, layout.id, entry));
            }
            control.selection = listSelection(dialog, layout.id);
        }
        state.controls.push_back(std::move(control));
    }
    return state;
}

// A person's way to a dialog in one of its states.
struct Opening {
    const char* name;
    std::function<void(class DialogLayoutTest&)> reach;
};

void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }

class DialogLayoutTest : public ProgramTest, public ::testing::WithParamInterface<Opening> {
public:
    static void SetUpTestSuite() {
        static EnvironmentVariable platformName("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "dialog_layout_test";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
    }

    // Starts the program at the widest date with alarm 1 holding a note.
    void startProgram() {
        writeConfiguration([](Settings&) {},
                           [](AlarmTable& table) { setOneDateNote(table[0], 2026, 12, 28, 23, 59, "Tea"); });
        start({.start = *parseLocalTime(startTime)});
    }

    // Opens a dialog from the system menu.
    WindowHandle open(std::uintptr_t command) {
        simulation().chooseSystemCommand(window(), command);
        const WindowHandle dialog = openDialog();
        EXPECT_NE(dialog, noWindow);
        return dialog;
    }

    void act(std::function<void()> action) { simulation().act(std::move(action)); }
    void runFor(std::int64_t milliseconds) { simulation().runFor(milliseconds); }

    // Takes the dialog as it is now.
    void take(WindowHandle dialog, const std::string& state) {
        snapshots_.push_back({state, snapshot(dialog)});
    }

    // Takes each dialog of `name` that opens, then lets `after` act on it.
    void takeWhenOpened(const std::string& name, const std::string& state,
                        std::function<void(WindowHandle)> after) {
        simulation().onDialog([this, name, state, after](WindowHandle dialog, const std::string& opened) {
            if (opened == name) {
                take(dialog, state);
                after(dialog);
            }
        });
    }

    struct Snapshot {
        std::string state;
        DialogState dialog;
    };
    std::vector<Snapshot> snapshots_;
};

// Room problems of one widget: where its text does not fit.
void checkTextRoom(QWidget* widget, const std::string& where, std::vector<std::string>& faults) {
    const QFontMetrics metrics(widget->font());
    const QStyle* style = widget->style();
    const auto fault = [&](const QString& text, const QRect& room) {
        std::ostringstream message;
        message << where << ": \"" << text.toStdString() << "\" needs " << metrics.horizontalAdvance(text) << " x "
                << metrics.height() << " px, has " << room.width() << " x " << room.height();
        faults.push_back(message.str());
    };
    const auto fits = [&](const QString& text, const QRect& room) {
        if (metrics.horizontalAdvance(text) > room.width() || metrics.height() > room.height()) {
            fault(text, room);
        }
    };
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        fits(shownText(button->text()), style->subElementRect(QStyle::SE_PushButtonContents, &option, button));
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
        // Half a character clear after the text, so that it does not run
        // into the control beside it.
        const QRect room =
            style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        fits(shownText(button->text()), room.adjusted(0, 0, -metrics.averageCharWidth() / 2, 0));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (!group->title().isEmpty()) {
            // The title starts a little in from the frame's corner and must
            // end before the frame's other corner.
            const QString title = shownText(group->title());
            const int indent = metrics.averageCharWidth();
            fits(title, QRect(0, 0, group->width() - 2 * indent, group->height()));
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            const QString text = label->buddy() ? shownText(label->text()) : label->text();
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
                if (metrics.horizontalAdvance(word) > room.width()) {
                    fault(word, room);
                }
            }
            if (label->heightForWidth(label->width()) > label->height()) {
                std::ostringstream message;
                message << where << ": \"" << label->text().toStdString() << "\" wraps to "
                        << label->heightForWidth(label->width()) << " px, has " << label->height();
                faults.push_back(message.str());
            }
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // The toolkit keeps two pixels of margin inside the field on either side.
        constexpr int fieldMargin = 2;
        const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .adjusted(fieldMargin, 0, -fieldMargin, 0);
        if (!edit->text().isEmpty()) {
            fits(edit->text(), room);
        } else if (metrics.height() > room.height()) {
            fault(QStringLiteral("(empty)"), room);
        }
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        option.frame = true;
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int entry = 0; entry < list->count(); ++entry) {
            fits(list->itemText(entry), room);
        }
    }
}

// A group box or black frame holds the controls that lie inside it whole.
bool isFrame(ControlKind kind) { return kind == ControlKind::groupBox || kind == ControlKind::blackFrame; }

// The inside of a frame, where what it holds may lie: below a group's
// title, within the frame's line.
QRect insideOf(QWidget* frame) {
    const int line = 2;
    int top = line;
    if (auto* group = qobject_cast<QGroupBox*>(frame); group && !group->title().isEmpty()) {
        top = QFontMetrics(group->font()).height();
    }
    return frame->geometry().adjusted(line, top, -line, -line);
}

std::vector<std::string> layoutFaults(qt::DialogWidget& view, const DialogState& dialog) {
    std::vector<std::string> faults;
    const QRect inside = view.rect().adjusted(edgeClearance, edgeClearance, -edgeClearance, -edgeClearance);
    const auto where = [&](std::size_t index) {
        const ControlState& control = dialog.controls[index];
        std::ostringstream text;
        text << "control " << control.layout.id << " \"" << control.text << "\"";
        return text.str();
    };
    // A static text without text draws nothing (the file chooser keeps two
    // as measures of its own).
    const auto drawsNothing = [&](std::size_t index) {
        const ControlState& control = dialog.controls[index];
        return control.layout.kind == ControlKind::staticText && control.text.empty();
    };
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        if (drawsNothing(index)) {
            continue;
        }
        QWidget* widget = view.controlWidget(static_cast<int>(index));
        checkTextRoom(widget, where(index), faults);
        if (!inside.contains(widget->geometry())) {
            faults.push_back(where(index) + ": outside the dialog or on its edge");
        }
        for (std::size_t other = index + 1; other < dialog.controls.size(); ++other) {
            QWidget* otherWidget = view.controlWidget(static_cast<int>(other));
            if (drawsNothing(other) || !widget->geometry().intersects(otherWidget->geometry())) {
                continue;
            }
            const bool framed =
                (isFrame(dialog.controls[index].layout.kind) && insideOf(widget).contains(otherWidget->geometry())) ||
                (isFrame(dialog.controls[other].layout.kind) && insideOf(otherWidget).contains(widget->geometry()));
            if (!framed) {
                faults.push_back(where(index) + " overlaps " + where(other));
            }
        }
    }
    return faults;
}

// Where TICKORA_SCREENSHOTS names a folder, each dialog as drawn goes there
// too, to be looked at.
void saveScreenshot(QWidget& view, const std::string& name) {
    const char* folder = std::getenv("TICKORA_SCREENSHOTS");
    if (!folder) {
        return;
    }
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    view.grab().save(QString::fromStdString(std::string(folder) + "/" + name) + " - " + scale + "x.png");
}

TEST_P(DialogLayoutTest, EveryTextFitsAndNoControlOverlapsAnother) {
    startProgram();
    GetParam().reach(*this);
    ASSERT_FALSE(snapshots_.empty()) << "the dialog did not open";

    struct FontCase {
        const char* name;
        int pointSize;  // 0: the desktop's
    };
    const QFont desktopFont = QApplication::font();
    for (const FontCase& font : {FontCase{"the desktop's font", 0}, FontCase{"13 pt", 13}}) {
        QFont chosen = desktopFont;
        if (font.pointSize > 0) {
            chosen.setPointSize(font.pointSize);
        }
        QApplication::setFont(chosen);
        for (Snapshot& shot : snapshots_) {
            auto view = std::make_unique<qt::DialogWidget>(WindowHandle{7}, shot.dialog, nullptr);
            view->show();
            for (const std::string& fault : layoutFaults(*view, shot.dialog)) {
                ADD_FAILURE() << shot.dialog.caption << " (" << shot.state << ", " << font.name << "): " << fault;
            }
            saveScreenshot(*view, shot.dialog.caption + " - " + shot.state + " - " + font.name);
            view->hide();
        }
    }
    QApplication::setFont(desktopFont);
}

void cancel(WindowHandle dialog) { clickDlgItem(dialog, IDCANCEL); }

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogLayoutTest,
    ::testing::Values(
        Opening{"Preferences",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(preferencesCommand);
                    test.take(dialog, "as opened");
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"TimeAndDate",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(setTimeDateCommand);
                    test.take(dialog, "as opened");
                    test.act([&] { clickDlgItem(dialog, setDateTime::form24); });
                    test.take(dialog, "24-hour form");
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"Timers",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(timersCommand);
                    test.take(dialog, "a stopwatch");
                    test.act([&] { clickDlgItem(dialog, timers::startStop); });
                    test.take(dialog, "a stopwatch running");
                    test.act([&] {
                        clickDlgItem(dialog, timers::countdown2);
                        typeIntoDlgItem(dialog, timers::countdownFrom, "99:59");
                    });
                    test.take(dialog, "a countdown");
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"HourlyAlert",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(hourlyAlertCommand);
                    test.take(dialog, "as opened");
                    test.act([&] {
                        clickDlgItem(dialog, hourlyAlert::alertOn);
                        clickDlgItem(dialog, hourlyAlert::repeat);
                    });
                    test.take(dialog, "on, repeated");
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"AlarmSettings",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(alarmsCommand);
                    test.take(dialog, "a note, enabled");
                    test.act([&] {
                        clickDlgItem(dialog, alarmSettings::actionProgram);
                        clickDlgItem(dialog, alarmSettings::soundBeep);
                    });
                    test.take(dialog, "a program, beeps");
                    test.act([&] {
                        clickDlgItem(dialog, alarmSettings::enabled);
                        clickDlgItem(dialog, alarmSettings::soundNone);
                    });
                    test.take(dialog, "disabled, no sound");
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"EnhancedAlarms",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(alarmsCommand);
                    test.takeWhenOpened(enhancedAlarmsTemplate, "as opened", cancel);
                    test.act([&] { clickDlgItem(dialog, alarmSettings::enhanced); });
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"FileOpen",
                [](DialogLayoutTest& test) {
                    const WindowHandle dialog = test.open(alarmsCommand);
                    test.takeWhenOpened(fileOpenTemplate, "as opened", cancel);
                    test.act([&] { clickDlgItem(dialog, alarmSettings::listWaveFiles); });
                    test.act([&] { cancel(dialog); });
                }},
        Opening{"AlarmNote",
                [](DialogLayoutTest& test) {
                    test.takeWhenOpened(alarmMessageTemplate, "as it goes off", [](WindowHandle) {});
                    test.runFor(62'000);
                    if (const WindowHandle note = openDialog(); note != noWindow) {
                        test.runFor(1'500);
                        test.act([&] { pressDialogKey(note, VK_RETURN); });
                    }
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
