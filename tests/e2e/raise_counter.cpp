// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/raise_counter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstring>

namespace tickora::test {
namespace {

// Xlib calls this from XRecordProcessReplies on the data connection; only requests coming from the
// followed client are counted, and data_len counts 4-byte units, so it is multiplied by four to
// give bytes. Every intercepted item is freed, whether used or not.
void onRecorded(XPointer closure, XRecordInterceptData* recorded) {
    if (recorded->category == XRecordFromClient && recorded->data) {
        reinterpret_cast<RaiseCounter*>(closure)->take(recorded->data, recorded->data_len * 4ul);
    }
    XRecordFreeData(recorded);
}

}  // namespace

// The enabled context takes over the data connection, so creating, disabling and freeing the
// context go over control_. On any failure context_ stays 0, which recording() reports.
RaiseCounter::RaiseCounter(unsigned long window) : control_(XOpenDisplay(nullptr)), data_(XOpenDisplay(nullptr)) {
    int major = 0;
    int minor = 0;
    if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) {
        return;
    }
    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        return;
    }
    range->core_requests.first = X_ConfigureWindow;
    range->core_requests.last = X_ConfigureWindow;
    // A resource of a client stands for that client.
    XRecordClientSpec client = window;
    context_ = XRecordCreateContext(control_, 0, &client, 1, &range, 1);
    XFree(range);
    // The context must exist on the server before the other connection enables it.
    XSync(control_, False);
    // A context that cannot be enabled is freed and zeroed, so the destructor and the counters
    // skip it.
    if (context_ != 0 && !XRecordEnableContextAsync(data_, context_, onRecorded, reinterpret_cast<XPointer>(this))) {
        XRecordFreeContext(control_, context_);
        context_ = 0;
    }
}

RaiseCounter::~RaiseCounter() {
    if (context_ != 0) {
        XRecordDisableContext(control_, context_);
        XSync(control_, False);
        XRecordFreeContext(control_, context_);
        XSync(control_, False);
    }
    if (data_) {
        XCloseDisplay(data_);
    }
    if (control_) {
        XCloseDisplay(control_);
    }
}

void RaiseCounter::take(const unsigned char* request, unsigned long length) {
    // The request is copied into an aligned struct; anything shorter is ignored.
    xConfigureWindowReq configure{};
    if (length < sizeof configure) {
        return;
    }
    std::memcpy(&configure, request, sizeof configure);
    if (configure.reqType != X_ConfigureWindow) {
        return;
    }
    ++configures_;
    // Any ConfigureWindow carrying a stacking mode counts as a raise.
    if (configure.mask & CWStackMode) {
        ++raises_;
    }
}

// The counts grow only while the pending data is processed here.
int RaiseCounter::raises() {
    if (context_ != 0) {
        XRecordProcessReplies(data_);
    }
    return raises_;
}

int RaiseCounter::configureRequests() {
    if (context_ != 0) {
        XRecordProcessReplies(data_);
    }
    return configures_;
}

}  // namespace tickora::test
