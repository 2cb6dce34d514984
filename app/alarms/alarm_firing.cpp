// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_firing.h"

#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "alarms/snooze.h"
#include "platform/time/clock.h"
#include "platform/dialog.h"
#include "platform/files/program_start.h"
#include "platform/initiative.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/record_text.h"
#include "timers/speaker_tones.h"
#include "timers/wave_player.h"

#include <cstdio>
#include <cstring>

namespace tickora {

using namespace platform;

namespace {

// The record stores each choice as the identifier of its radio button in
// the Alarm Settings dialog; those identifiers are named once, there.
namespace choice = alarmSettings;

// Where the message window stands on the screen, in pixels.
constexpr int messageLeft = 20;
constexpr int messageTop = 50;

constexpr std::size_t messageBufferSize = 130;

// What the message window's dialog ends with: closed, or put off.
constexpr int closedResult = 0;
constexpr int snoozedResult = 1;

constexpr char snoozedMark[] = " - snoozed";

// The texts the message window shows; a nested alarm fills them anew
// before it opens its own.
struct MessageTexts {
    std::string title;
    std::string note;
};

MessageTexts& messageTexts() {
    static MessageTexts texts;
    return texts;
}

ShowProgram showCommandOf(std::uint16_t choice) {
    switch (choice) {
        case choice::showMax:
            return ShowProgram::maximized;
        case choice::showMin:
            return ShowProgram::minimized;
        default:
            return ShowProgram::normal;
    }
}

}  // namespace

std::string alarmTitle(std::size_t index, int todayMonth, int todayDay, int todayYear) {
    const AlarmEntry& alarm = alarms()[index];
    const int number = static_cast<int>(index + 1);
    char title[messageBufferSize];
    if (alarm.dateMode == oneDateMode) {
        // A stored 12 with the AM form is midnight: it shows as 0.
        const int hour = alarm.hour == 12 && alarm.timeEntryForm == choice::formAm ? 0 : alarm.hour;
        std::snprintf(title, sizeof title,
                      alarm.minute < 10 ? "Alarm %d - %d:0%d  (One Date)" : "Alarm %d - %d:%d (One Date)", number,
                      hour, alarm.minute);
    } else {
        // The date is month-day-year whatever the date order, with the
        // year's last two digits (94, 05, 26).
        std::snprintf(title, sizeof title,
                      alarm.minute < 10 ? "Alarm %d - %d:0%d  %d-%d-%02d" : "Alarm %d - %d:%d  %d-%d-%02d", number,
                      alarm.hour, alarm.minute, todayMonth, todayDay, ((todayYear % 100) + 100) % 100);
    }
    return title;
}

std::string alarmTitle(std::size_t index, const LocalTime& dueAt, Ringing ringing) {
    std::string title = alarmTitle(index, dueAt.month, dueAt.day, dueAt.year);
    if (ringing == Ringing::snoozed) {
        title += snoozedMark;
    }
    return title;
}

void fireAlarm(WindowHandle owner, std::size_t index) { fireAlarm(owner, index, localTime()); }

void fireAlarm(WindowHandle owner, std::size_t index, const LocalTime& dueAt, Ringing ringing) {
    // The note and the sound's error box come by themselves, also when a
    // start-up reminder opens them.
    const InitiativeScope ownDoing(Initiative::program);
    AlarmEntry& alarm = alarms()[index];
    // Only a series that got the speaker is waited for and ended: another
    // alarm's or a countdown's series that holds it plays on untouched.
    bool beeping = false;
    if (alarm.sound == choice::soundBeep) {
        beeping = queueBeepSeries(alarmBeepPitch(alarm.beepPitch), alarmBeepLength(alarm.beepDuration));
    } else if (alarm.sound == choice::soundWave) {
        playWaveFile(owner, fieldText(alarm.waveFile), static_cast<std::int32_t>(static_cast<std::int16_t>(alarm.waveRepeat)));
    }
    const std::string title = alarmTitle(index, dueAt, ringing);
    // A snoozed One Date alarm was consumed when it first went off; its
    // record may since hold a new date, which this must not take.
    if (alarm.dateMode == oneDateMode && ringing == Ringing::first) {
        alarm.enabled = 0;
        alarm.year = 0;
        alarm.day = 0;
        alarm.month = 0;
    }
    if (alarm.action == choice::actionNote) {
        messageTexts() = MessageTexts{title, std::string(fieldText(alarm.note))};
        if (dialogBox(alarmMessageTemplate, owner, SHOWALARMMESSAGE) == snoozedResult) {
            snoozeAlarm(index, dueAt);
        }
    }
    if (beeping) {
        if (alarm.action == choice::actionProgram) {
            waitBeepSeries();  // the whole series before the program starts
        }
        endBeepSeries();
    }
    if (alarm.action == choice::actionProgram) {
        // The program's folder becomes the current one before it starts, as
        // it did where programs were named with a drive and a path; this
        // system has no drives, so only the folder step is left. A failure
        // is not the clock's to report.
        startProgram(fieldText(alarm.program), showCommandOf(alarm.showProgram), ProgramFolder::enter);
    }
}

LResult SHOWALARMMESSAGE(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            moveDialog(dialog, messageLeft, messageTop);
            setWindowText(dialog, messageTexts().title);
            setDlgItemText(dialog, alarmMessage::note, messageTexts().note);
            return 1;
        case WM_COMMAND:
            if (commandId(wParam) == IDOK || commandId(wParam) == IDCANCEL) {
                endDialog(dialog, closedResult);
                return 1;
            }
            if (commandId(wParam) == alarmMessage::snooze && hasDlgItem(dialog, alarmMessage::snooze)) {
                endDialog(dialog, snoozedResult);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace tickora
