// SPDX-License-Identifier: GPL-3.0-or-later
// System commands that other programs send to our windows over X11.
//
// Another program (or the layer itself, through x11::Desktop) sends a system
// command to one of our windows as a ClientMessage of type
// _TICKORA_SYSCOMMAND, format 32, the command in the first of its longs. This
// filter takes those messages out of the application's event stream before
// Qt sees them and hands each one, with the X id of the window it was sent
// to, to the handler.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

namespace tickora::platform::qt {

class SystemCommandFilter : public QAbstractNativeEventFilter {
public:
    using Handler = std::function<void(unsigned long nativeWindow, std::uintptr_t command)>;

    // Installs itself on the running application, which must exist. When the
    // application does not run on X11 the filter stays inactive and lets
    // every event pass.
    explicit SystemCommandFilter(Handler handler);
    ~SystemCommandFilter() override;
    SystemCommandFilter(const SystemCommandFilter&) = delete;
    SystemCommandFilter& operator=(const SystemCommandFilter&) = delete;

    bool active() const { return atom_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Handler handler_;
    std::uint32_t atom_ = 0;  // the X atom _TICKORA_SYSCOMMAND; 0 when inactive
};

}  // namespace tickora::platform::qt
