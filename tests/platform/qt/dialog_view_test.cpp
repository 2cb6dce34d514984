// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's view of a dialog, on Qt's offscreen platform: static texts
// show what was written, never markup; a label's "&" marks its mnemonic,
// but not in a text marked to show it (an alarm's note).
#include "platform/qt/dialog_view.h"

#include "platform/dialog.h"
#include "support/environment_variable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <memory>
#include <ostream>
#include <string>

namespace tickora::test {
namespace {

using namespace platform;

struct Case {
    const char* name;
    std::string text;       // Windows-1252, as the record holds it
    std::uint32_t style;
    QString shown;
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class DialogViewTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        static EnvironmentVariable platformName("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "dialog_view_test";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
    }
};

TEST_P(DialogViewTest, AStaticTextShowsAsWritten) {
    const Case& row = GetParam();
    DialogState state;
    state.name = "Test";
    state.caption = "Test";
    state.width = 200;
    state.height = 60;
    ControlState control;
    control.layout = ControlTemplate{101, ControlKind::staticText, "", 30, 8, 166, 32, row.style};
    control.text = row.text;
    state.controls.push_back(control);
    auto view = std::make_unique<qt::DialogWidget>(WindowHandle{7}, state, nullptr);
    view->show();
    view->controlChanged(0);
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(labels[0]->text(), row.shown);
    view.release()->deleteLater();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DialogViewTest,
    ::testing::Values(Case{"Markup", "<b>Tea</b> at 5", controlStyle::noPrefix, "<b>Tea</b> at 5"},
                      Case{"AmpersandInANote", "Tea & biscuits", controlStyle::noPrefix, "Tea & biscuits"},
                      Case{"MnemonicOfALabel", "&Time", 0, "Time"},
                      Case{"WindowsLetters", "Caf\xE9 \x80", controlStyle::noPrefix, QString::fromUtf8("Café €")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
