// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's view of a dialog, on Qt's offscreen platform: static texts
// show what was written, never markup; a label's "&" marks its mnemonic,
// but not in a text marked to show it (an alarm's note), which therefore
// leads to no control.
#include "platform/qt/dialog_view.h"

#include "platform/dialog.h"
#include "support/environment_variable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

// The toolkit on its offscreen platform, once for the whole program.
class OffscreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static EnvironmentVariable platformName("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "dialog_view_test";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
    }

    // A dialog of these controls, shown; the dialog state must outlive it.
    static std::unique_ptr<qt::DialogWidget> show(DialogState& state, std::vector<ControlState> controls) {
        state.name = "Test";
        state.caption = "Test";
        state.width = 200;
        state.height = 60;
        state.controls = std::move(controls);
        auto view = std::make_unique<qt::DialogWidget>(WindowHandle{7}, state, nullptr);
        view->show();
        return view;
    }

    static ControlState staticText(const std::string& text, std::uint32_t style) {
        ControlState control;
        control.layout = ControlTemplate{101, ControlKind::staticText, "", 30, 8, 166, 32, style};
        control.text = text;
        return control;
    }
};

class DialogViewTest : public OffscreenTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DialogViewTest, AStaticTextShowsAsWritten) {
    const Case& row = GetParam();
    DialogState state;
    std::unique_ptr<qt::DialogWidget> view = show(state, {staticText(row.text, row.style)});
    view->controlChanged(0);
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(labels[0]->text(), row.shown);
    view.release()->deleteLater();
}

// A label's letter moves the focus to the control after it, so the toolkit
// is told of that control; a text shown as written has no letter, and a
// control told of would make the toolkit take its "&" for one (drawn as a
// line under the blank after it) however the text was set.
TEST_F(OffscreenTest, OnlyALabelWithALetterLeadsToTheButtonAfterIt) {
    struct Row {
        std::uint32_t style;
        bool leads;
    };
    for (const Row row : {Row{controlStyle::noPrefix, false}, Row{0, true}}) {
        SCOPED_TRACE(row.style);
        ControlState ok;
        ok.layout = ControlTemplate{IDOK, ControlKind::pushButton, "OK", 80, 46, 40, 12, controlStyle::defaultButton};
        ok.text = "OK";
        DialogState state;
        std::unique_ptr<qt::DialogWidget> view = show(state, {staticText("Tea & biscuits", row.style), ok});
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->buddy() != nullptr, row.leads);
        view.release()->deleteLater();
    }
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
