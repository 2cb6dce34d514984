// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog on the desktop: a top-level widget with one Qt widget for each
// control of the template, placed in dialog units converted from the
// dialog font. The layer's state of the controls is the truth: the widgets
// show it, and what a person does to a widget goes to the layer (clickDlgItem,
// typeIntoDlgItem, ...), which tells the dialog procedure and changes the
// state, which the widgets then show again.
//
// The keyboard works as a dialog of the original platform did: Tab and
// Shift+Tab go through the tab stops in template order (into a group of radio
// buttons at its checked button), the arrow keys move through a group of
// radio buttons and click the one reached, Enter presses the focused push
// button or else the default one, Escape is Cancel, and Alt with the
// underlined letter presses that button, or moves the focus from a label or
// a group box to the control after it (an edit reached so has its text
// selected).
//
// A dialog the program opened by itself (platform/unbidden_guard.h) shows
// its buttons disabled for its quiet second, takes only the keys its guard
// lets through, and takes the keyboard as it opens only when the guard says
// so; otherwise it opens in front without it and asks for attention.
#pragma once

#include "platform/backend.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tickora::platform::qt {

// Runs `action` from the layer's loop, after the toolkit's event at hand.
void runInLayerLoop(std::function<void()> action);

// The letters a control's text shows: each "&" that marks a mnemonic left
// out, "&&" shown as one "&".
QString shownText(const QString& marked);

class DialogWidget final : public QWidget, public DialogView {
public:
    DialogWidget(WindowHandle dialog, DialogState& state, QWidget* owner);

    void show() override;
    void hide() override;
    void controlChanged(int index) override;
    void focusChanged() override;
    void sizeChanged() override;
    void captionChanged() override;
    void positionChanged() override;
    void inputAllowed() override;

    // The control whose widget this is (a widget of this dialog), or -1.
    int indexOf(const QObject* widget) const;
    // The widget of the control at `index` of the template, once shown.
    QWidget* controlWidget(int index) const { return widgets_.at(static_cast<std::size_t>(index)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void act(std::function<void()> action);
    void build();
    QWidget* makeWidget(int index);
    QRect pixels(int x, int y, int width, int height) const;
    int fieldOfSpin(int index) const;
    QRect placeOf(int index) const;
    void sync(int index);
    void focusIndex(int index, Qt::FocusReason reason);
    bool takesFocus(int index) const;
    bool quietButton(int index) const;
    int tabStopOf(int index) const;
    void tabFrom(int index, bool backwards);
    void arrowInGroup(int index, bool backwards);
    int controlAfter(int index) const;
    void mnemonicMovesOn(int index);

    WindowHandle dialog_;
    DialogState& state_;
    QWidget* owner_;
    std::vector<QWidget*> widgets_;
    int unitWidth_ = 4;    // pixels of four horizontal dialog units
    int unitHeight_ = 8;   // pixels of eight vertical dialog units
    int applying_ = 0;     // inside a change the layer made: signals are not the person's
    bool built_ = false;
};

}  // namespace tickora::platform::qt
