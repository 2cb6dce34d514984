// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/string_table.h"

#include <algorithm>
#include <array>

namespace tickora {
namespace {

// One table row; text views a string literal, so a row owns nothing and its text lives for the
// whole program.
struct StringEntry {
    int id;
    std::string_view text;
};

// Sorted by identifier, so a lookup is a binary search over data fixed at
// compile time. Non-ASCII letters are Windows-1252 bytes; a hex escape that
// a hex letter follows is closed by splitting the literal ("d\xe9" "cembre").
constexpr std::array stringTable{
    StringEntry{1000, "No system timers available"},
    StringEntry{1010, "Unable to save Tickora configuration file"},
    StringEntry{1020, "Invalid time entered"},
    StringEntry{1021, "Invalid date entered"},

    StringEntry{2000, "Sunday"},
    StringEntry{2001, "Monday"},
    StringEntry{2002, "Tuesday"},
    StringEntry{2003, "Wednesday"},
    StringEntry{2004, "Thursday"},
    StringEntry{2005, "Friday"},
    StringEntry{2006, "Saturday"},
    StringEntry{2016, "January"},
    StringEntry{2017, "February"},
    StringEntry{2018, "March"},
    StringEntry{2019, "April"},
    StringEntry{2020, "May"},
    StringEntry{2021, "June"},
    StringEntry{2022, "July"},
    StringEntry{2023, "August"},
    StringEntry{2024, "September"},
    StringEntry{2025, "October"},
    StringEntry{2026, "November"},
    StringEntry{2027, "December"},

    StringEntry{2100, "dimanche"},
    StringEntry{2101, "lundi"},
    StringEntry{2102, "mardi"},
    StringEntry{2103, "mercredi"},
    StringEntry{2104, "jeudi"},
    StringEntry{2105, "vendredi"},
    StringEntry{2106, "samedi"},
    StringEntry{2116, "janvier"},
    StringEntry{2117, "f\xe9vrier"},
    StringEntry{2118, "mars"},
    StringEntry{2119, "avril"},
    StringEntry{2120, "mai"},
    StringEntry{2121, "juin"},
    StringEntry{2122, "juillet"},
    StringEntry{2123, "ao\xfbt"},
    StringEntry{2124, "septembre"},
    StringEntry{2125, "octobre"},
    StringEntry{2126, "novembre"},
    StringEntry{2127, "d\xe9" "cembre"},

    StringEntry{2200, "Sonntag"},
    StringEntry{2201, "Montag"},
    StringEntry{2202, "Dienstag"},
    StringEntry{2203, "Mittwoch"},
    StringEntry{2204, "Donnerstag"},
    StringEntry{2205, "Freitag"},
    StringEntry{2206, "Samstag"},
    StringEntry{2216, "Januar"},
    StringEntry{2217, "Februar"},
    StringEntry{2218, "M\xe4rz"},
    StringEntry{2219, "April"},
    StringEntry{2220, "Mai"},
    StringEntry{2221, "Juni"},
    StringEntry{2222, "Juli"},
    StringEntry{2223, "August"},
    StringEntry{2224, "September"},
    StringEntry{2225, "Oktober"},
    StringEntry{2226, "November"},
    StringEntry{2227, "Dezember"},

    // The Italian weekdays are spelt as the program has always shown them:
    // only Friday carries its accent.
    StringEntry{2300, "domenica"},
    StringEntry{2301, "lunedi"},
    StringEntry{2302, "martedi"},
    StringEntry{2303, "mercoledi"},
    StringEntry{2304, "giovedi"},
    StringEntry{2305, "venerd\xec"},
    StringEntry{2306, "sabato"},
    StringEntry{2316, "gennaio"},
    StringEntry{2317, "febbraio"},
    StringEntry{2318, "marzo"},
    StringEntry{2319, "aprile"},
    StringEntry{2320, "maggio"},
    StringEntry{2321, "giugno"},
    StringEntry{2322, "luglio"},
    StringEntry{2323, "agosto"},
    StringEntry{2324, "settembre"},
    StringEntry{2325, "ottobre"},
    StringEntry{2326, "novembre"},
    StringEntry{2327, "dicembre"},

    StringEntry{2400, "nichiyobi"},
    StringEntry{2401, "getsuyobi"},
    StringEntry{2402, "kayobi"},
    StringEntry{2403, "suiyobi"},
    StringEntry{2404, "mokuyobi"},
    StringEntry{2405, "kin'yobi"},
    StringEntry{2406, "doyobi"},
    StringEntry{2416, "ichigatsu"},
    StringEntry{2417, "nigatsu"},
    StringEntry{2418, "sangatsu"},
    StringEntry{2419, "shigatsu"},
    StringEntry{2420, "gogatsu"},
    StringEntry{2421, "rokugatsu"},
    StringEntry{2422, "shichigatsu"},
    StringEntry{2423, "hachigatsu"},
    StringEntry{2424, "kugatsu"},
    StringEntry{2425, "jugatsu"},
    StringEntry{2426, "juichigatsu"},
    StringEntry{2427, "junigatsu"},

    StringEntry{2500, "domingo"},
    StringEntry{2501, "lunes"},
    StringEntry{2502, "martes"},
    StringEntry{2503, "mi\xe9rcoles"},
    StringEntry{2504, "jueves"},
    StringEntry{2505, "viernes"},
    StringEntry{2506, "s\xe1" "bado"},
    StringEntry{2516, "enero"},
    StringEntry{2517, "febrero"},
    StringEntry{2518, "marzo"},
    StringEntry{2519, "abril"},
    StringEntry{2520, "mayo"},
    StringEntry{2521, "junio"},
    StringEntry{2522, "julio"},
    StringEntry{2523, "agosto"},
    StringEntry{2524, "septiembre"},
    StringEntry{2525, "octubre"},
    StringEntry{2526, "noviembre"},
    StringEntry{2527, "diciembre"},
};

// Orders rows by id alone; the sort check below and the lookup in stringTableText both rely on
// this same ordering.
constexpr bool byIdentifier(const StringEntry& left, const StringEntry& right) { return left.id < right.id; }

// Checked at compile time: a row added out of order fails the build instead of making lower_bound
// miss identifiers.
static_assert(std::is_sorted(stringTable.begin(), stringTable.end(), byIdentifier),
              "the lookup is a binary search over the table");
// In a sorted table equal ids sit side by side, so comparing neighbours finds any duplicate; with
// one present, lookup would return only the first of them.
static_assert(std::adjacent_find(stringTable.begin(), stringTable.end(),
                                 [](const StringEntry& left, const StringEntry& right) {
                                     return left.id == right.id;
                                 }) == stringTable.end(),
              "every identifier has one text");
// 4 + 6 × 19 = 118 rows, so the build fails if a language gains or loses a name.
static_assert(stringTable.size() == 4 + 6 * (7 + 12), "four error texts and 19 names in each of six languages");

}  // namespace

// Binary search: lower_bound finds the first row whose id is not less than id. For French March,
// 2100 + monthNameOffset 15 + 3 = 2118, it lands on mars; an id in a gap such as 2010 lands on the
// row 2016 and fails the equality test below.
std::string_view stringTableText(int id) {
    // The probe row has an empty text, since only its id takes part in the comparison.
    const auto found = std::lower_bound(stringTable.begin(), stringTable.end(), StringEntry{id, {}}, byIdentifier);
    // Reaching the end means id exceeds every row, and an unequal id means it falls between two
    // rows; both give an empty view.
    if (found == stringTable.end() || found->id != id) {
        return {};
    }
    // The view refers to a literal, so it stays valid after the return.
    return found->text;
}

std::string loadString(int id, std::size_t bufferSize) {
    // Checked first because bufferSize - 1 would wrap to the largest size_t for zero, and substr
    // would then return the whole text.
    if (bufferSize == 0) {
        return {};
    }
    // With bufferSize 4, id 2227 (Dezember) comes back as Dez; bufferSize 1 gives an empty string,
    // and so does any unknown id, because its view is already empty.
    return std::string(stringTableText(id).substr(0, bufferSize - 1));
}

}  // namespace tickora
