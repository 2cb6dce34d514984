// SPDX-License-Identifier: GPL-3.0-or-later
// libkalendo loaded as the shared library it is, its entries found by name.
#include "kalendo/kalendo.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Owns one handle from dlopen and closes it when destroyed; copying is deleted so that no two
// objects close the same handle.
class LoadedLibrary {
public:
    // RTLD_NOW resolves every symbol while loading, so a library with an unresolved dependency
    // fails here rather than at its first call; a failed load leaves handle_ null, which the bool
    // conversion reports.
    explicit LoadedLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (handle_) {
            dlclose(handle_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }

    template <typename Function>
    Function* entry(const char* name) const {
        return reinterpret_cast<Function*>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

TEST(KalendoExports, EntriesAreFoundByNameAndWork) {
    LoadedLibrary library(KALENDO_LIBRARY_PATH);
    // dlerror tells why the load failed, so the message names the cause instead of only reporting
    // false.
    ASSERT_TRUE(library) << dlerror();

    // decltype of each header declaration gives the looked-up pointer the very signature the
    // header declares, so the calls below pass the header's argument types.
    auto* wep = library.entry<decltype(WEP)>("WEP");
    auto* input = library.entry<decltype(INPUT)>("INPUT");
    auto* dayOfWeek = library.entry<decltype(CALC_DAYOFWEEK)>("CALC_DAYOFWEEK");
    auto* isCorrectDate = library.entry<decltype(ISCORRECTDATE)>("ISCORRECTDATE");
    ASSERT_NE(wep, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(dayOfWeek, nullptr);
    ASSERT_NE(isCorrectDate, nullptr);

    EXPECT_EQ(wep(0), 1);
    CalendarDate date{};
    // 31 December 1999 plus one day: INPUT writes into date and must hand back the same pointer.
    EXPECT_EQ(input(12, 31, 1999, 1, &date), &date);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.year, 2000);
    EXPECT_EQ(date.dayOfWeek, 6);
    EXPECT_EQ(dayOfWeek(6, 14, 1994), 2);
    EXPECT_EQ(isCorrectDate(6, 14, 1994, 6, 28, 1994, 14), 1);
}

TEST(KalendoExports, ConversionsStayHidden) {
    LoadedLibrary library(KALENDO_LIBRARY_PATH);
    ASSERT_TRUE(library) << dlerror();
    // The C++ conversions are internal: only the four C entries are exported.
    EXPECT_EQ(library.entry<void>("_ZN7kalendo12dateToJulianEiid"), nullptr);
    EXPECT_EQ(library.entry<void>("_ZN7kalendo12julianToDateEd"), nullptr);
}

}  // namespace
