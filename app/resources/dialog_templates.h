// The program's dialog templates and the identifiers of their controls.
#pragma once

namespace tickora {

inline constexpr char preferencesTemplate[] = "PREFERENCES";
inline constexpr char setDateTimeTemplate[] = "SETDATETIME";
inline constexpr char fileOpenTemplate[] = "DlgOpenBox";

// "PREFERENCES"
namespace preferences {
inline constexpr int timeList = 1014;
inline constexpr int showSeconds = 110;
inline constexpr int blinkColon = 111;
inline constexpr int leadingZero = 1025;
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

// Makes every template known to the layer.
void registerDialogTemplates();

}  // namespace tickora
