// SPDX-License-Identifier: GPL-3.0-or-later
// libnoctiva loaded as the shared library it is: its three entries found by
// name, everything else hidden.
#include "noctiva/noctiva.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(NoctivaExports, TheThreeEntriesAreFoundByNameAndTheRestIsHidden) {
    void* library = dlopen(NOCTIVA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* wep = reinterpret_cast<decltype(WEP)*>(dlsym(library, "WEP"));
    auto* version = reinterpret_cast<decltype(GETNOCTIVALIBVERSION)*>(dlsym(library, "GETNOCTIVALIBVERSION"));
    ASSERT_NE(wep, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_NE(dlsym(library, "CHECKSAVER"), nullptr);
    EXPECT_EQ(wep(0), 1);
    EXPECT_EQ(version(), 100);
    // The test of the table is internal to the library.
    EXPECT_EQ(dlsym(library, "_ZN7noctiva15screenSaverSeenEv"), nullptr);
    dlclose(library);
}

}  // namespace
