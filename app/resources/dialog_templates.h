// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dialog templates and the identifiers of their controls.
#pragma once

#include "platform/dialog.h"

#include <vector>

namespace tickora {

// The nine template names; each namespace below lists the control identifiers of the template
// named in the comment above it.
inline constexpr char preferencesTemplate[] = "PREFERENCES";
inline constexpr char setDateTimeTemplate[] = "SETDATETIME";
inline constexpr char fileOpenTemplate[] = "DlgOpenBox";
inline constexpr char alarmSettingsTemplate[] = "SetAlarm";
inline constexpr char enhancedAlarmsTemplate[] = "DateOptions";
inline constexpr char alarmMessageTemplate[] = "ShowAlarmMessage";
inline constexpr char snoozedAlarmsTemplate[] = "SnoozedAlarms";
inline constexpr char timersTemplate[] = "TIMERS";
inline constexpr char hourlyAlertTemplate[] = "HourlyBeep";

// "PREFERENCES"
namespace preferences {
// Control identifiers are unique only within one template: 110 is showSeconds here but help in
// setDateTime, and 401 is formAm there but the alarm number in alarmSettings.
inline constexpr int timeList = 1014;
inline constexpr int showSeconds = 110;
inline constexpr int blinkColon = 111;
inline constexpr int leadingZero = 1025;
// The two letter-case choices take consecutive numbers, 148 and 149.
inline constexpr int upperCaseAmPm = 148;
inline constexpr int lowerCaseAmPm = 149;
inline constexpr int timeSeparator = 1611;
inline constexpr int dayNameList = 1015;
inline constexpr int monthList = 1016;
inline constexpr int dayList = 1017;
inline constexpr int yearList = 1018;
inline constexpr int dayNameSeparator = 1019;
inline constexpr int dateSeparator1 = 1020;
inline constexpr int dateSeparator2 = 1021;
inline constexpr int languageList = 1022;
inline constexpr int leftSpace = 1024;
inline constexpr int rightSpace = 1026;
// The three date-order buttons take the consecutive numbers 605 to 607, in the order
// month-day-year, day-month-year, year-month-day.
inline constexpr int orderMdy = 605;
inline constexpr int orderDmy = 606;
inline constexpr int orderYmd = 607;
inline constexpr int preview = 1023;
inline constexpr int oneLocation = 705;
inline constexpr int lowerRightCorner = 706;
inline constexpr int lockLocation = 144;
inline constexpr int systemBox = 805;
inline constexpr int stayInFront = 807;
inline constexpr int antiCascade = 140;
// The three screen-saver choices run 905 to 907 in the order auto, delay, none.
inline constexpr int saverAuto = 905;
inline constexpr int saverDelay = 906;
inline constexpr int saverNone = 907;
inline constexpr int delayTime = 142;
inline constexpr int flashForAlarms = 101;
inline constexpr int flashForHourly = 102;
inline constexpr int help = 920;
}  // namespace preferences

// "SETDATETIME"
namespace setDateTime {
inline constexpr int timeField = 120;
inline constexpr int dateField = 119;
// AM, PM and 24-hour run 401 to 403 here; alarmSettings numbers the same three choices 118 to 120.
inline constexpr int formAm = 401;
inline constexpr int formPm = 402;
inline constexpr int form24 = 403;
inline constexpr int currentTime = 112;
inline constexpr int currentDate = 113;
inline constexpr int autoAdvance = 114;
inline constexpr int help = 110;
}  // namespace setDateTime

// "DlgOpenBox"
namespace fileOpen {
inline constexpr int name = 101;
inline constexpr int files = 102;
inline constexpr int directories = 103;
inline constexpr int path = 104;
inline constexpr int widthMarker = 108;
}  // namespace fileOpen

// "SetAlarm"
namespace alarmSettings {
inline constexpr int number = 401;
inline constexpr int numberSpin = 405;
inline constexpr int enabled = 306;
inline constexpr int remindOnStartup = 143;
inline constexpr int time = 304;
inline constexpr int formAm = 118;
inline constexpr int formPm = 119;
inline constexpr int form24 = 120;
inline constexpr int oneDate = 600;
inline constexpr int date = 310;
inline constexpr int enhanced = 601;
inline constexpr int actionNote = 124;
inline constexpr int note = 307;
inline constexpr int actionProgram = 125;
inline constexpr int program = 123;
inline constexpr int listPrograms = 141;
inline constexpr int showMax = 127;
inline constexpr int showMin = 128;
inline constexpr int showNormal = 129;
// The three sound choices run 555 to 557 in the order wave, beep, none, although each is declared
// apart, before the controls that follow it here.
inline constexpr int soundWave = 555;
inline constexpr int waveFile = 1010;
inline constexpr int playNow = 1009;
inline constexpr int listWaveFiles = 1011;
inline constexpr int repeat = 1005;
inline constexpr int repeatSpin = 1004;
inline constexpr int soundBeep = 556;
// Pitch is hi then low, 505 and 506, and length is short then long, 525 and 526; the Timers
// template puts its duration pair the other way round.
inline constexpr int pitchHi = 505;
inline constexpr int pitchLow = 506;
inline constexpr int lengthShort = 525;
inline constexpr int lengthLong = 526;
inline constexpr int soundNone = 557;
inline constexpr int evenIfSaverActive = 142;
inline constexpr int help = 303;
}  // namespace alarmSettings

// "DateOptions"
namespace enhancedAlarms {
inline constexpr int number = 506;
inline constexpr int startDate = 310;
inline constexpr int today = 133;
// The interval buttons are everyWeek + n for n from 0 to 3, so every third week is 119 + 2 = 121.
inline constexpr int everyWeek = 119;       // then every other, third, fourth: 120 to 122
// The week-of-month buttons are firstWeek + n - 1 for the nth week, so the third week is 125 + 2 =
// 127.
inline constexpr int firstWeek = 125;       // to the fifth: 129
// The weekday boxes are sunday + weekday, with 0 for Sunday, so Wednesday is 111 + 3 = 114 and
// Saturday is 117.
inline constexpr int sunday = 111;          // to Saturday: 117
inline constexpr int help = 400;
}  // namespace enhancedAlarms

// "ShowAlarmMessage"
namespace alarmMessage {
inline constexpr int note = 101;
// The snooze control belongs to the note variant that registerAlarmMessageTemplate installs with
// SnoozeButton::present.
inline constexpr int snooze = 102;
}  // namespace alarmMessage

// "SnoozedAlarms"
namespace snoozeList {
inline constexpr int list = 101;
inline constexpr int cancelOne = 102;
inline constexpr int cancelAll = 103;
inline constexpr int help = 104;
}  // namespace snoozeList

// "TIMERS"
namespace timers {
// Slot i, counted from 0 in the order of the comment, is stopwatch1 + i, so Countdown 1 is 107;
// countdown2 names the end of that run, stopwatch1 + 3.
inline constexpr int stopwatch1 = 105;  // then Stopwatch 2, Countdown 1, Countdown 2: 106 to 108
inline constexpr int countdown2 = 108;
inline constexpr int startStop = 110;
inline constexpr int displayTimer = 125;
inline constexpr int displayTime = 126;
inline constexpr int displayDate = 127;
inline constexpr int displaySeconds = 130;
inline constexpr int whenFinished = 123;
inline constexpr int countdownFromLabel = 140;
inline constexpr int countdownFrom = 141;
inline constexpr int currentCount = 119;
inline constexpr int countdownBeepGroup = 122;
inline constexpr int pitchGroup = 124;
inline constexpr int durationGroup = 128;
// The pitch pair runs hi then low (310, 311), but the duration pair runs long then short (320,
// 321), the reverse of alarmSettings.
inline constexpr int pitchHi = 310;
inline constexpr int pitchLow = 311;
inline constexpr int durationLong = 320;
inline constexpr int durationShort = 321;
inline constexpr int help = 202;
}  // namespace timers

// "HourlyBeep"
namespace hourlyAlert {
inline constexpr int alertOn = 1000;
inline constexpr int speakerBeep = 1001;
inline constexpr int waveFile = 1002;
// The file name, file list, Play now, repeat and its spin carry the same numbers as the wave-file
// controls of SetAlarm: 1010, 1011, 1009, 1005 and 1004.
inline constexpr int fileName = 1010;
inline constexpr int listFiles = 1011;
inline constexpr int playNow = 1009;
inline constexpr int repeat = 1005;
inline constexpr int oncePerHour = 1006;
inline constexpr int count = 1007;
inline constexpr int countSpin = 1004;
inline constexpr int help = 1032;
}  // namespace hourlyAlert

// Every template of the program, as registerDialogTemplates gives them to
// the layer.
std::vector<platform::DialogTemplate> dialogTemplates();

// Makes every template known to the layer.
void registerDialogTemplates();

// Whether an alarm's note has its Snooze button beside OK.
enum class SnoozeButton { absent, present };

// Makes the alarm's note the one with or without the Snooze button (the
// templates register it without).
void registerAlarmMessageTemplate(SnoozeButton snoozeButton);

}  // namespace tickora
