// SPDX-License-Identifier: GPL-3.0-or-later
// The caption-only window on the desktop: a frameless top-level widget that
// draws its own caption bar (system-menu box at the left when the style has
// it, the caption text centred, a minimise box at the right when the style
// has it) and turns the person's mouse and keys into the layer's messages.
// What it asks of the window manager and how it answers it is in
// caption_view_window_manager.cpp.
#pragma once

#include "platform/backend.h"
#include "platform/qt/stacking_watcher.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace tickora::platform::qt {

class CaptionView final : public QWidget, public WindowView {
public:
    CaptionView(WindowHandle window, const std::string& icon, StackingWatcher& stacking);

    void setGeometry(const Rect& rect) override;
    void setVisible(bool visible, bool activate) override;
    void setText(const std::string& utf8) override;
    void setStyle(std::uint32_t style) override;
    void setIconic(bool iconic) override;
    void raise() override;
    void setTopmost(bool topmost) override;
    void setFlashed(bool flashed) override;
    void repaint() override;
    void startSystemMove(MoveBy how) override;
    bool mouseMoveRunning() override;
    std::optional<Point> placeOnScreen() override;
    // Whether the window watches a move of the window manager's with a
    // timer of the toolkit's (the layer's loop then keeps the toolkit's
    // timers running).
    bool watchingMove() const { return moveWatch_.isActive(); }

    WindowHandle handle() const { return window_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // RAII marker of a change the layer itself makes.
    class Applying {
    public:
        explicit Applying(int& depth) : depth_(depth) { ++depth_; }
        ~Applying() { --depth_; }
        Applying(const Applying&) = delete;
        Applying& operator=(const Applying&) = delete;

    private:
        int& depth_;
    };

    std::uintptr_t hitTest(QPoint point) const;
    QRect systemBoxRect() const;
    QRect minimizeBoxRect() const;
    void postMouse(std::uint32_t message, std::uintptr_t hit, QPoint global);
    void applyTitle();
    // With the window manager (caption_view_window_manager.cpp).
    void prepareForWindowManager();
    // A press of the left button on the window came just now, or a drag
    // of it runs or has just ended.
    bool touchedJustNow() const;
    void watchMoveEnd();
    // The window's own move with the arrow keys, where the window manager
    // has none (caption_view_window_manager.cpp); true when the key was
    // the move's.
    bool keyboardMoveKey(const QKeyEvent& key);
    void endKeyboardMove();
    void onMapped();
    void onTakeFocusOffer(std::uint32_t time);

    WindowHandle window_;
    StackingWatcher& stacking_;
    std::uint32_t style_ = 0;
    bool flashed_ = false;
    bool iconic_ = false;
    int applying_ = 0;          // inside our own change: its echoes are not reports
    bool moveArmed_ = false;    // the program let a drag of the caption move the window
    bool moveRunning_ = false;  // from that press until the button comes up
    bool placedDuringMove_ = false;  // the program placed the window while it ran
    bool mapPending_ = false;   // shown, and not yet mapped by the window manager
    bool hidePending_ = false;  // hidden meanwhile: unmapped once it is mapped
    bool topmost_ = false;
    bool windowManagerKeepsAbove_ = false;
    QPoint pressPosition_;
    // While the window moves itself with the keys: where it was at the start.
    std::optional<QPoint> keyboardMoveStart_;
    // The last press of the left button on the window, or the end of a drag.
    std::chrono::steady_clock::time_point lastTouched_;
    QTimer moveWatch_;
    QString text_;              // the caption, drawn and given to the desktop as the title
};

}  // namespace tickora::platform::qt
