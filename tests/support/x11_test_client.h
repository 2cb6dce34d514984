// SPDX-License-Identifier: GPL-3.0-or-later
// A small X client of the test's own, to put windows on a test display
// (XvfbSession) the way another program would: with a class name, a place,
// a state asked of the window manager; and to receive the client messages
// sent to them.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Display = struct _XDisplay;

namespace tickora::test {

// Polls the condition until it holds or the time is up; the last answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

class X11TestClient {
public:
    using WindowId = unsigned long;

    struct WindowRequest {
        // WM_CLASS as instance and class; no WM_CLASS at all when className is nothing.
        std::string instanceName = "tickora-test";
        std::optional<std::string> className;
        int x = 0;
        int y = 0;
        int width = 200;
        int height = 100;
        // Asks the window manager to keep the given place (USPosition).
        bool userPosition = true;
        // A window the window manager leaves alone (no frame), as screen
        // savers make theirs.
        bool overrideRedirect = false;
        bool mapped = true;
    };

    struct ReceivedMessage {
        WindowId window = 0;
        std::string type;  // the name of the message type atom
        int format = 0;
        long firstValue = 0;
    };

    // Connects to the display DISPLAY names.
    X11TestClient();
    ~X11TestClient();
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // Creates the window and, when asked, maps it and waits until it is
    // viewable (and, under a window manager, managed: WM_STATE set).
    WindowId createWindow(const WindowRequest& request);
    void destroyWindow(WindowId window);

    // EWMH requests to the window manager (sent to the root).
    void changeState(WindowId window, bool add, const std::string& firstState, const std::string& secondState = "");
    void activate(WindowId window);
    void iconify(WindowId window);
    // Asks the window manager to close the window (_NET_CLOSE_WINDOW), as a
    // task list does; the manager asks the window's program then as its
    // close button does.
    void requestClose(WindowId window);
    // Asks the window's program to close it with the message a window
    // manager's close button sends (WM_DELETE_WINDOW), without a manager
    // between.
    void sendDeleteWindow(WindowId window);

    // Sets a property of 32-bit items directly, as a window manager would.
    void setProperty(WindowId window, const std::string& name, const std::string& type,
                     const std::vector<long>& values);
    // Sets a property of type ATOM to the atoms of these names.
    void setAtoms(WindowId window, const std::string& name, const std::vector<std::string>& atomNames);

    // The next client message this client receives within the timeout.
    std::optional<ReceivedMessage> nextClientMessage(std::chrono::milliseconds timeout);

    // Counts the key presses the window receives from now on (it asks the
    // server for them), and the count so far: the keys typed into it while
    // it had the focus.
    void countKeyPresses(WindowId window);
    int keyPressesReceived(WindowId window);

    // Sends a client message of the given type to a window (another
    // program's message that is not a system command).
    void sendClientMessage(WindowId window, const std::string& type, long firstValue);

    // The window's position on the screen (its own origin, inside any frame).
    std::pair<int, int> screenPosition(WindowId window);

    // Pings the window as a window manager does (_NET_WM_PING) and waits for
    // the answer on the root window; true once it came. X delivers a
    // client's events in order, so the window's program has then read every
    // event the server sent it before the ping.
    bool ping(WindowId window, std::chrono::milliseconds timeout);

    void sync();

private:
    unsigned long atom(const std::string& name);
    void sendToRoot(WindowId window, const std::string& type, const std::vector<long>& values);
    bool managedOrViewable(WindowId window, bool needManaged);
    // Takes the events the server has sent: key presses are counted, client
    // messages kept for nextClientMessage.
    void takeEvents();

    Display* display_ = nullptr;
    bool windowManagerRunning_ = false;
    std::map<WindowId, int> keyPresses_;
    std::deque<ReceivedMessage> messages_;
};

}  // namespace tickora::test
