// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the raises a program asks of the X server: the ConfigureWindow
// requests with a stacking mode that come from the client owning a given
// window, as the server's RECORD extension passes them on. Works on
// connections of its own to the display DISPLAY names.
#pragma once

using Display = struct _XDisplay;

namespace tickora::test {

class RaiseCounter {
public:
    // Follows the client that owns `window` (an X window id).
    explicit RaiseCounter(unsigned long window);
    ~RaiseCounter();
    RaiseCounter(const RaiseCounter&) = delete;
    RaiseCounter& operator=(const RaiseCounter&) = delete;

    // False when the server has no RECORD extension or refused the context.
    bool recording() const { return context_ != 0; }
    // The raises seen since the counter started.
    int raises();
    // Every ConfigureWindow request seen, raise or not.
    int configureRequests();

    // For the extension's callback.
    void take(const unsigned char* request, unsigned long length);

private:
    Display* control_ = nullptr;
    Display* data_ = nullptr;
    unsigned long context_ = 0;
    int raises_ = 0;
    int configures_ = 0;
};

}  // namespace tickora::test
