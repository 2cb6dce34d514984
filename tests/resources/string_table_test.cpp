// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace tickora {
namespace {

// Weekday names sit at base+0 for Sunday through base+6. Month names sit at base+monthNameOffset+1
// through base+monthNameOffset+12.
struct Language {
    int base;
    std::array<std::string_view, 7> weekdays;  // Sunday first
    std::array<std::string_view, 12> months;
};

// The names as the caption shows them, in Windows-1252 bytes.
const Language languages[] = {
    {2000,
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
      "December"}},
    {2100,
     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
     {"janvier", "f\xe9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xfbt", "septembre", "octobre",
      "novembre", "d\xe9" "cembre"}},
    {2200,
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"Januar", "Februar", "M\xe4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"}},
    {2300,
     {"domenica", "lunedi", "martedi", "mercoledi", "giovedi", "venerd\xec", "sabato"},
     {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
      "novembre", "dicembre"}},
    {2400,
     {"nichiyobi", "getsuyobi", "kayobi", "suiyobi", "mokuyobi", "kin'yobi", "doyobi"},
     {"ichigatsu", "nigatsu", "sangatsu", "shigatsu", "gogatsu", "rokugatsu", "shichigatsu", "hachigatsu", "kugatsu",
      "jugatsu", "juichigatsu", "junigatsu"}},
    {2500,
     {"domingo", "lunes", "martes", "mi\xe9rcoles", "jueves", "viernes", "s\xe1" "bado"},
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre",
      "diciembre"}},
};

TEST(StringTable, EveryDayAndMonthNameOfEveryLanguage) {
    for (const Language& language : languages) {
        for (int weekday = 0; weekday < 7; ++weekday) {
            EXPECT_EQ(stringTableText(language.base + weekday), language.weekdays[weekday])
                << "id " << language.base + weekday;
        }
        for (int month = 1; month <= 12; ++month) {
            // Taken with the ids in the cutting test, monthNameOffset is 15: July of base 2400 is
            // 2400+15+7 = 2422.
            EXPECT_EQ(stringTableText(language.base + monthNameOffset + month), language.months[month - 1])
                << "id " << language.base + monthNameOffset + month;
        }
    }
}

// Around and between the names of each language the table has no text, so a
// damaged language base shows empty names rather than another language's.
TEST(StringTable, IdentifiersWithoutText) {
    for (const Language& language : languages) {
        // Offsets 7 to 14 are the gap after Saturday, and 15 is monthNameOffset plus zero, a month
        // 0 that has no name.
        for (int offset = 7; offset <= 15; ++offset) {
            EXPECT_EQ(stringTableText(language.base + offset), "") << "id " << language.base + offset;
        }
        EXPECT_EQ(stringTableText(language.base - 1), "");
        // With months ending at base+27, both neighbours of a language's block must be empty.
        EXPECT_EQ(stringTableText(language.base + 28), "");
    }
    // These ids lie outside every block, right next to the error texts at 1000 and 1020, one block
    // past the last language, and at both ends of the int and 16-bit range.
    for (const int id : {-1, 0, 999, 1001, 1019, 1022, 2600, 65535}) {
        EXPECT_EQ(stringTableText(id), "") << "id " << id;
        EXPECT_EQ(loadString(id, 256), "") << "id " << id;
    }
}

TEST(StringTable, ErrorTexts) {
    struct Case {
        int id;
        std::string_view text;
    };
    const Case cases[] = {
        {noSystemTimersText, "No system timers available"},
        {configurationSaveFailedText, "Unable to save Tickora configuration file"},
        {invalidTimeText, "Invalid time entered"},
        {invalidDateText, "Invalid date entered"},
    };
    // The numeric ids are pinned so that renumbering an error text fails here rather than quietly
    // showing the wrong message.
    EXPECT_EQ(noSystemTimersText, 1000);
    EXPECT_EQ(configurationSaveFailedText, 1010);
    EXPECT_EQ(invalidTimeText, 1020);
    EXPECT_EQ(invalidDateText, 1021);
    for (const Case& c : cases) {
        EXPECT_EQ(loadString(c.id, 256), c.text) << "id " << c.id;
    }
}

// Loading cuts to the buffer, leaving room for the terminator.
TEST(StringTable, LoadingCutsToTheBuffer) {
    struct Case {
        int id;
        std::size_t bufferSize;
        std::string_view expected;
    };
    // The buffer size counts the terminator, so at most bufferSize-1 bytes come back. For example,
    // 4 gives three letters, and sizes 1 and 0 give the empty string.
    const Case cases[] = {
        {2422, 11, "shichigats"},   // 11 letters, one too many for the full-name buffer
        {2426, 11, "juichigats"},
        {2204, 11, "Donnerstag"},   // exactly 10 letters: whole
        {2524, 11, "septiembre"},
        {2427, 11, "junigatsu"},
        {2001, 4, "Mon"},
        {2100, 4, "dim"},
        {2200, 4, "Son"},
        {2503, 4, "mi\xe9"},        // an accented letter is one byte
        {2218, 4, "M\xe4r"},
        {2020, 4, "May"},           // three letters: whole
        {2000, 7, "Sunday"},
        {2000, 6, "Sunda"},
        {2000, 2, "S"},
        {2000, 1, ""},
        {2000, 0, ""},
        {1010, 256, "Unable to save Tickora configuration file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadString(c.id, c.bufferSize), c.expected) << "id " << c.id << ", buffer " << c.bufferSize;
    }
}

}  // namespace
}  // namespace tickora
