// SPDX-License-Identifier: GPL-3.0-or-later
// Input given to the Wayland compositor itself, as a person's typing into a
// native Wayland window reaches it: through mutter's remote-desktop service
// on the session's bus. (xdotool's keys go to the XWayland server only,
// which the compositor never hears of.) The service's session lives as long
// as the connection that made it.
#pragma once

#include <QList>
#include <QVariant>

#include <memory>
#include <string>

class QDBusConnection;

namespace tickora::test {

class CompositorInput {
public:
    // Opens a remote-desktop session on the bus at `busAddress`.
    explicit CompositorInput(const std::string& busAddress);
    ~CompositorInput();
    CompositorInput(const CompositorInput&) = delete;
    CompositorInput& operator=(const CompositorInput&) = delete;

    // Empty once the session runs; else what went wrong.
    const std::string& error() const { return error_; }

    // Presses and releases the key of the X keysym (0x61 is "a").
    bool typeKey(unsigned keysym);
    // Moves the pointer by so many pixels.
    bool movePointer(double dx, double dy);

private:
    bool call(const std::string& method, const std::string& path, const std::string& interface,
              const QList<QVariant>& arguments);

    std::unique_ptr<QDBusConnection> bus_;
    std::string session_;
    std::string error_;
};

}  // namespace tickora::test
