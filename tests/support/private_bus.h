// SPDX-License-Identifier: GPL-3.0-or-later
// A D-Bus daemon of the test's own, listening on a socket in a temporary
// folder, for tests of what the program says to a bus (the time service, the
// desktop's screen saver): nothing reaches the machine's own buses.
#pragma once

#include "support/piped_process.h"
#include "support/temporary_directory.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace tickora::test {

class PrivateBus {
public:
    PrivateBus() {
        std::string configuration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
        configuration.replace(configuration.find("@SOCKET@"), 8, (folder_.path() / "bus").string());
        const std::filesystem::path file = folder_.path() / "bus.conf";
        std::ofstream(file) << configuration;
        daemon_ = std::make_unique<PipedProcess>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--config-file=" + file.string(), "--print-address", "--nofork"});
        address_ = daemon_->readLine(std::chrono::seconds(10));
    }

    // The bus's address; nothing when the daemon did not start.
    const std::optional<std::string>& address() const { return address_; }

private:
    TemporaryDirectory folder_;
    std::unique_ptr<PipedProcess> daemon_;
    std::optional<std::string> address_;
};

}  // namespace tickora::test
