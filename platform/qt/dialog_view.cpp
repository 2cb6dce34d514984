// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dialog_view.h"

#include "platform/qt/modal_windows.h"
#include "platform/qt/unbidden_input_filter.h"
#include "platform/qt/window_manager_hints.h"

#include "platform/files/ansi_text.h"
#include "platform/icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace tickora::platform::qt {
namespace {

QString fromAnsi(const std::string& ansi) { return QString::fromStdString(ansiToUtf8(ansi)); }

// A label's "&" underlines its letter only where the letter leads somewhere;
// elsewhere the text is shown as it reads.
QString withoutMnemonic(const std::string& ansi) { return shownText(fromAnsi(ansi)); }

// A group box whose letter moves the focus to the control after it, as a
// label's does; the toolkit's own group box would look for a child.
class GroupFrame final : public QGroupBox {
public:
    GroupFrame(const QString& title, QWidget* parent, std::function<void()> onMnemonic)
        : QGroupBox(title, parent), onMnemonic_(std::move(onMnemonic)) {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            onMnemonic_();
            return true;
        }
        return QGroupBox::event(event);
    }

private:
    std::function<void()> onMnemonic_;
};

// A label whose letter moves the focus to the control after it; an edit
// reached so has its whole text selected, also when it had the focus already.
class MnemonicLabel final : public QLabel {
public:
    MnemonicLabel(QWidget* parent, std::function<void()> onMnemonic)
        : QLabel(parent), onMnemonic_(std::move(onMnemonic)) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            onMnemonic_();
            return true;
        }
        return QLabel::event(event);
    }

private:
    std::function<void()> onMnemonic_;
};

// Scroll bars serve as spin buttons: they stay in the middle, and every
// step is told to the dialog.
constexpr int spinRange = 100;

// A scroll bar that follows a field steps that field's value: it is drawn as
// a spin box's arrows, stacked at the field's right edge and as tall as the
// field, and each arrow repeats while held. The up arrow is the larger
// value: the top arrow of a vertical bar, the right arrow of a horizontal one.
class SpinArrows final : public QWidget {
public:
    SpinArrows(QWidget* parent, std::function<void(bool up)> onStep) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const bool up : {true, false}) {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            QObject::connect(arrow, &QToolButton::clicked, this, [onStep, up] { onStep(up); });
            layout->addWidget(arrow);
        }
    }
};

}  // namespace

QString shownText(const QString& marked) {
    QString shown;
    for (qsizetype index = 0; index < marked.size(); ++index) {
        if (marked[index] == u'&' && index + 1 < marked.size()) {
            ++index;
        }
        shown += marked[index];
    }
    return shown;
}

DialogWidget::DialogWidget(WindowHandle dialog, DialogState& state, QWidget* owner)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dialog_(dialog),
      state_(state),
      owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Four horizontal and eight vertical dialog units are the font's average
    // character width and its height; the average is taken over the letters,
    // as the original platform took it.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The templates were laid out for a narrow bitmap font, whose check
    // boxes and radio buttons took little room beside their text; the fonts
    // and styles of today's desktops need about a fifth more across.
    constexpr int extraAcrossPercent = 120;
    unitWidth_ = std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2 * extraAcrossPercent / 100);
    unitHeight_ = std::max(1, metrics.height());
}

// Both corners are converted, so that controls whose places touch in
// dialog units touch in pixels, without a pixel of overlap from rounding.
QRect DialogWidget::pixels(int x, int y, int width, int height) const {
    const auto across = [this](int units) { return (units * unitWidth_ + 2) / 4; };
    const auto down = [this](int units) { return (units * unitHeight_ + 4) / 8; };
    return QRect(QPoint(across(x), down(y)), QPoint(across(x + width) - 1, down(y + height) - 1));
}

// What the person did reaches the layer from its own loop, once the
// toolkit has finished with the event: the dialog procedure may open a
// message box there, which must not run inside the toolkit's handling of
// this widget's event.
void DialogWidget::act(std::function<void()> action) {
    QPointer<DialogWidget> alive(this);
    runInLayerLoop([alive, action = std::move(action)] {
        if (alive) {
            action();
        }
    });
}

int DialogWidget::indexOf(const QObject* widget) const {
    for (std::size_t index = 0; index < widgets_.size(); ++index) {
        if (widgets_[index] && (widgets_[index] == widget || widgets_[index]->isAncestorOf(qobject_cast<const QWidget*>(widget)))) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int DialogWidget::controlAfter(int index) const {
    for (int next = index + 1; next < static_cast<int>(state_.controls.size()); ++next) {
        if (takesFocus(next)) {
            return next;
        }
    }
    return -1;
}

QWidget* DialogWidget::makeWidget(int index) {
    const ControlState& control = state_.controls[static_cast<std::size_t>(index)];
    const ControlTemplate& layout = control.layout;
    const int id = layout.id;
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::pushButton: {
            auto* button = new QPushButton(fromAnsi(control.text), this);
            button->setAutoDefault(false);
            button->setDefault((layout.style & controlStyle::defaultButton) != 0);
            QObject::connect(button, &QPushButton::clicked, this, [this, id] { act([this, id] { clickDlgItem(dialog_, id); }); });
            widget = button;
            break;
        }
        case ControlKind::checkBox:
        case ControlKind::radioButton: {
            QAbstractButton* button = layout.kind == ControlKind::checkBox
                                          ? static_cast<QAbstractButton*>(new QCheckBox(fromAnsi(control.text), this))
                                          : static_cast<QAbstractButton*>(new QRadioButton(fromAnsi(control.text), this));
            button->setAutoExclusive(false);
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id, index] {
                act([this, id, index] {
                    clickDlgItem(dialog_, id);
                    sync(index);  // the toolkit toggled the widget; the layer's state decides
                });
            });
            widget = button;
            break;
        }
        case ControlKind::groupBox:
            widget = new GroupFrame(fromAnsi(control.text), this, [this, index] { mnemonicMovesOn(index); });
            break;
        case ControlKind::staticText: {
            auto* label = new MnemonicLabel(this, [this, index] { mnemonicMovesOn(index); });
            label->setAlignment((layout.style & controlStyle::centred) ? Qt::AlignHCenter | Qt::AlignTop
                                                                       : Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            // What the program or the person wrote, never markup.
            label->setTextFormat(Qt::PlainText);
            widget = label;
            break;
        }
        case ControlKind::edit: {
            auto* edit = new QLineEdit(this);
            QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit, id](const QString& typed) {
                // Only what Windows-1252 can hold is taken; the rest is
                // refused where it is typed.
                const std::string kept = keepAnsiRepresentable(typed.toStdString());
                if (QString::fromStdString(kept) != typed) {
                    const int cursor = edit->cursorPosition() - static_cast<int>(typed.size() - QString::fromStdString(kept).size());
                    const QSignalBlocker blocker(edit);
                    edit->setText(QString::fromStdString(kept));
                    edit->setCursorPosition(std::max(0, cursor));
                }
                act([this, id, text = utf8ToAnsi(kept).value_or("")] { typeIntoDlgItem(dialog_, id, text); });
            });
            widget = edit;
            break;
        }
        case ControlKind::dropDownList: {
            auto* list = new QComboBox(this);
            QObject::connect(list, &QComboBox::activated, this, [this, id](int entry) {
                act([this, id, entry] { chooseListEntry(dialog_, id, entry); });
            });
            widget = list;
            break;
        }
        case ControlKind::listBox: {
            auto* list = new QListWidget(this);
            QObject::connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
                if (applying_ == 0) {
                    act([this, id, row] { chooseListEntry(dialog_, id, row); });
                }
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, id, list](QListWidgetItem* item) {
                act([this, id, row = list->row(item)] { doubleClickListEntry(dialog_, id, row); });
            });
            widget = list;
            break;
        }
        case ControlKind::scrollBar: {
            if (const int field = fieldOfSpin(index); field >= 0) {
                const bool vertical = (layout.style & controlStyle::vertical) != 0;
                widget = new SpinArrows(this, [this, id, vertical](bool up) {
                    const int code = up == vertical ? SB_LINEUP : SB_LINEDOWN;
                    act([this, id, code] { scrollDlgItem(dialog_, id, code); });
                });
                break;
            }
            auto* bar = new QScrollBar((layout.style & controlStyle::vertical) ? Qt::Vertical : Qt::Horizontal, this);
            bar->setRange(0, spinRange);
            bar->setValue(spinRange / 2);
            QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, id, bar](int action) {
                // Up on a vertical bar is a step up: the top arrow.
                int code = -1;
                switch (action) {
                    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                    default: break;
                }
                bar->setSliderPosition(spinRange / 2);
                if (code >= 0) {
                    act([this, id, code] { scrollDlgItem(dialog_, id, code); });
                }
            });
            widget = bar;
            break;
        }
        case ControlKind::icon: {
            auto* label = new QLabel(this);
            if (const IconImages images = findIcon(layout.text); images.large) {
                label->setPixmap(QPixmap(images.large));
            }
            widget = label;
            break;
        }
        case ControlKind::blackFrame: {
            // A thin line in the shade the style draws group frames in: the
            // black of a bitmap display reads as a heavy box today.
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            QPalette shaded = frame->palette();
            shaded.setColor(QPalette::WindowText, shaded.color(QPalette::Mid));
            frame->setPalette(shaded);
            widget = frame;
            break;
        }
    }
    widget->setGeometry(placeOf(index));
    widget->installEventFilter(this);
    return widget;
}

// The field a scroll bar steps: the edit just before it in the template.
int DialogWidget::fieldOfSpin(int index) const {
    if (index <= 0 || state_.controls[static_cast<std::size_t>(index)].layout.kind != ControlKind::scrollBar) {
        return -1;
    }
    const int field = index - 1;
    return state_.controls[static_cast<std::size_t>(field)].layout.kind == ControlKind::edit ? field : -1;
}

// Where a control is drawn: at its template place, but the arrows of a spin
// beside their field's right edge, as tall as the field.
QRect DialogWidget::placeOf(int index) const {
    const ControlTemplate& layout = state_.controls[static_cast<std::size_t>(index)].layout;
    if (const int field = fieldOfSpin(index); field >= 0) {
        const ControlTemplate& fieldLayout = state_.controls[static_cast<std::size_t>(field)].layout;
        const QRect fieldRect = pixels(fieldLayout.x, fieldLayout.y, fieldLayout.width, fieldLayout.height);
        const int arrowsWidth = std::max(fieldRect.height() * 3 / 4, style()->pixelMetric(QStyle::PM_ScrollBarExtent) * 3 / 4);
        return QRect(fieldRect.right() + 1, fieldRect.top(), arrowsWidth, fieldRect.height());
    }
    return pixels(layout.x, layout.y, layout.width, layout.height);
}

void DialogWidget::build() {
    widgets_.resize(state_.controls.size(), nullptr);
    for (std::size_t index = 0; index < state_.controls.size(); ++index) {
        widgets_[index] = makeWidget(static_cast<int>(index));
    }
    // A label's letter moves the focus to the control after it. A text
    // shown as written has no letter: the toolkit would take its "&" for one.
    for (std::size_t index = 0; index < state_.controls.size(); ++index) {
        const ControlTemplate& layout = state_.controls[index].layout;
        if (auto* label = qobject_cast<QLabel*>(widgets_[index]); label && layout.kind == ControlKind::staticText &&
                                                                  !(layout.style & controlStyle::noPrefix)) {
            if (const int next = controlAfter(static_cast<int>(index)); next >= 0) {
                label->setBuddy(widgets_[static_cast<std::size_t>(next)]);
            }
        }
    }
    for (std::size_t index = 0; index < state_.controls.size(); ++index) {
        sync(static_cast<int>(index));
    }
    // Groups and frames are drawn behind the controls they frame.
    for (std::size_t index = 0; index < state_.controls.size(); ++index) {
        if (const ControlKind kind = state_.controls[index].layout.kind;
            kind == ControlKind::groupBox || kind == ControlKind::blackFrame) {
            widgets_[index]->lower();
        }
    }
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (applying_ == 0 && now) {
            if (const int index = indexOf(now); index >= 0) {
                act([this, id = state_.controls[static_cast<std::size_t>(index)].layout.id] { focusDlgItem(dialog_, id); });
            }
        }
    });
    built_ = true;
}

void DialogWidget::sync(int index) {
    ++applying_;
    const ControlState& control = state_.controls[static_cast<std::size_t>(index)];
    QWidget* widget = widgets_[static_cast<std::size_t>(index)];
    widget->setEnabled(control.enabled && !quietButton(index));
    // A control enabled after the dialog opened (the Countdown From field
    // once a countdown is chosen) takes a click as one enabled from the
    // start does.
    // The arrows of a spin leave the focus in their field, as a spin box's do.
    widget->setFocusPolicy(takesFocus(index) && fieldOfSpin(index) < 0 ? Qt::ClickFocus : Qt::NoFocus);
    switch (control.layout.kind) {
        case ControlKind::pushButton:
        case ControlKind::groupBox:
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                button->setText(fromAnsi(control.text));
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                group->setTitle(fromAnsi(control.text));
            }
            break;
        case ControlKind::checkBox:
        case ControlKind::radioButton: {
            auto* button = static_cast<QAbstractButton*>(widget);
            button->setText(fromAnsi(control.text));
            button->setChecked(control.check != 0);
            break;
        }
        case ControlKind::staticText: {
            auto* label = static_cast<QLabel*>(widget);
            const bool marked = !label->buddy() && !(control.layout.style & controlStyle::noPrefix);
            label->setText(marked ? withoutMnemonic(control.text) : fromAnsi(control.text));
            break;
        }
        case ControlKind::edit: {
            auto* edit = static_cast<QLineEdit*>(widget);
            const QString text = fromAnsi(control.text);
            if (edit->text() != text) {
                edit->setText(text);
            }
            edit->setMaxLength(control.limit > 0 ? static_cast<int>(control.limit) : 32767);
            const int start = static_cast<int>(QString::fromStdString(ansiToUtf8(control.text.substr(0, control.selectionStart))).size());
            const int end = static_cast<int>(QString::fromStdString(ansiToUtf8(control.text.substr(0, control.selectionEnd))).size());
            if (start != end) {
                edit->setSelection(start, end - start);
            } else if (edit->hasSelectedText() || edit->cursorPosition() > text.size()) {
                edit->setCursorPosition(end);
            }
            break;
        }
        case ControlKind::dropDownList: {
            auto* list = static_cast<QComboBox*>(widget);
            if (list->count() != static_cast<int>(control.entries.size())) {
                list->clear();
                for (const std::string& entry : control.entries) {
                    list->addItem(fromAnsi(entry));
                }
            }
            list->setCurrentIndex(control.selection);
            break;
        }
        case ControlKind::listBox: {
            auto* list = static_cast<QListWidget*>(widget);
            bool same = list->count() == static_cast<int>(control.entries.size());
            for (int row = 0; same && row < list->count(); ++row) {
                same = list->item(row)->text() == fromAnsi(control.entries[static_cast<std::size_t>(row)]);
            }
            if (!same) {
                list->clear();
                for (const std::string& entry : control.entries) {
                    list->addItem(fromAnsi(entry));
                }
            }
            list->setCurrentRow(control.selection);
            break;
        }
        default:
            break;
    }
    --applying_;
}

// A button of a dialog that came by itself, within its quiet second.
bool DialogWidget::quietButton(int index) const {
    switch (state_.controls[static_cast<std::size_t>(index)].layout.kind) {
        case ControlKind::pushButton:
        case ControlKind::checkBox:
        case ControlKind::radioButton:
            return state_.guard.active && !state_.guard.inputAnnounced;
        default:
            return false;
    }
}

bool DialogWidget::takesFocus(int index) const {
    return platform::takesFocus(state_.controls[static_cast<std::size_t>(index)]);
}

// Where Tab lands for a control: a radio button's group is entered at its
// checked button.
int DialogWidget::tabStopOf(int index) const {
    const ControlState& control = state_.controls[static_cast<std::size_t>(index)];
    if (control.layout.kind != ControlKind::radioButton) {
        return index;
    }
    for (int member = index; member < static_cast<int>(state_.controls.size()); ++member) {
        const ControlState& other = state_.controls[static_cast<std::size_t>(member)];
        if (member > index && (other.layout.style & controlStyle::groupStart)) {
            break;
        }
        if (other.layout.kind == ControlKind::radioButton && other.check) {
            return member;
        }
    }
    return index;
}

void DialogWidget::tabFrom(int index, bool backwards) {
    const int count = static_cast<int>(state_.controls.size());
    for (int step = 1; step <= count; ++step) {
        const int candidate = ((backwards ? index - step : index + step) % count + count) % count;
        const ControlState& control = state_.controls[static_cast<std::size_t>(candidate)];
        if (takesFocus(candidate) && (control.layout.style & controlStyle::tabStop)) {
            focusIndex(tabStopOf(candidate), backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

// Up and Down (or Left and Right) move through a group of radio buttons,
// and the button reached is clicked.
void DialogWidget::arrowInGroup(int index, bool backwards) {
    int first = index;
    while (first > 0 && !(state_.controls[static_cast<std::size_t>(first)].layout.style & controlStyle::groupStart)) {
        --first;
    }
    int last = index;
    while (last + 1 < static_cast<int>(state_.controls.size()) &&
           !(state_.controls[static_cast<std::size_t>(last + 1)].layout.style & controlStyle::groupStart)) {
        ++last;
    }
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        const int candidate = first + ((index - first + (backwards ? -step : step)) % size + size) % size;
        const ControlState& control = state_.controls[static_cast<std::size_t>(candidate)];
        if (control.layout.kind == ControlKind::radioButton && control.enabled) {
            focusIndex(candidate, Qt::OtherFocusReason);
            act([this, id = control.layout.id] { clickDlgItem(dialog_, id); });
            return;
        }
    }
}

void DialogWidget::mnemonicMovesOn(int index) {
    const int next = controlAfter(index);
    if (next < 0) {
        return;
    }
    const int target = tabStopOf(next);
    focusIndex(target, Qt::ShortcutFocusReason);
    const ControlState& control = state_.controls[static_cast<std::size_t>(target)];
    if (control.layout.kind == ControlKind::edit) {
        act([this, id = control.layout.id] { setEditSelection(dialog_, id, 0, -1); });
    }
}

void DialogWidget::focusIndex(int index, Qt::FocusReason reason) {
    if (index < 0) {
        return;
    }
    act([this, id = state_.controls[static_cast<std::size_t>(index)].layout.id] { focusDlgItem(dialog_, id); });
    widgets_[static_cast<std::size_t>(index)]->setFocus(reason);
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int index = indexOf(watched);
    if (index < 0) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const ControlKind kind = state_.controls[static_cast<std::size_t>(index)].layout.kind;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            act([this] { pressDialogKey(dialog_, VK_RETURN); });
            return true;
        case Qt::Key_Escape:
            act([this] { pressDialogKey(dialog_, VK_ESCAPE); });
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            tabFrom(index, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (kind == ControlKind::radioButton) {
                arrowInGroup(index, key->key() == Qt::Key_Up || key->key() == Qt::Key_Left);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Closing from the title bar is Cancel; the procedure decides.
    event->ignore();
    act([this] { pressDialogKey(dialog_, VK_ESCAPE); });
}

void DialogWidget::show() {
    if (!built_) {
        build();
    }
    setWindowTitle(fromAnsi(state_.caption));
    sizeChanged();
    const UnbiddenGuard& guard = state_.guard;
    if (guard.active) {
        // In front of other programs' windows, also without the keyboard;
        // without it, the window manager is asked not to give it either
        // (Qt writes _NET_WM_USER_TIME 0 for a window shown so).
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating, !guard.hasKeyboard);
        new UnbiddenInputFilter(this, state_.guard);
    }
    if (owner_ && owner_->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner_->windowHandle());
    }
    if (owner_) {
        setWindowIcon(owner_->windowIcon());  // the clock's, passed down from window to dialog
    }
    // Of a fixed size: the window manager offers neither resizing, nor
    // minimising, nor maximising.
    hints::allowMoveCloseOnly(static_cast<hints::NativeWindow>(winId()));
    positionChanged();
    pushModalWindow(this);
    QWidget::show();
    raise();
    if (guard.hasKeyboard) {
        activateWindow();
    } else {
        QApplication::alert(this);
    }
    focusChanged();
}

void DialogWidget::hide() {
    popModalWindow(this);
    QWidget::hide();
    deleteLater();
    // A dialog opened over another gives the keys back to it.
    if (owner_ && owner_->windowType() == Qt::Dialog) {
        owner_->activateWindow();
    }
}

void DialogWidget::controlChanged(int index) {
    if (built_ && index >= 0 && index < static_cast<int>(widgets_.size())) {
        sync(index);
    }
}

void DialogWidget::focusChanged() {
    if (!built_ || state_.focus < 0) {
        return;
    }
    QWidget* widget = widgets_[static_cast<std::size_t>(state_.focus)];
    if (!widget->hasFocus()) {
        ++applying_;
        widget->setFocus(Qt::OtherFocusReason);
        --applying_;
    }
}

void DialogWidget::sizeChanged() {
    const QRect size = pixels(0, 0, state_.width, state_.height);
    setFixedSize(size.width(), size.height());
}

void DialogWidget::captionChanged() { setWindowTitle(fromAnsi(state_.caption)); }

// The buttons of a dialog that came by itself wake from their quiet second;
// the focus returns to the control the layer has it on (a disabled button
// could not hold it).
void DialogWidget::inputAllowed() {
    if (!built_) {
        return;
    }
    for (std::size_t index = 0; index < widgets_.size(); ++index) {
        sync(static_cast<int>(index));
    }
    focusChanged();
}

// Where the procedure put it, or in the middle of the screen the clock is on.
void DialogWidget::positionChanged() {
    if (state_.position) {
        move(state_.position->x, state_.position->y);
        return;
    }
    const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace tickora::platform::qt
