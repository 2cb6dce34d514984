// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in simulation mode, in a home directory of its own.
//
// A test writes the files it wants to start from, starts the program, and
// then acts and looks as a person would; the fixture ends the program and
// removes the home directory afterwards.
#pragma once

#include "alarms/alarm_entry.h"
#include "display/settings.h"
#include "platform/files/profile.h"
#include "platform/simulation.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/program_entry.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tickora::test {

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
        : home_("TICKORA_HOME", directory_.path().string()),
          runtime_("XDG_RUNTIME_DIR", runtimeDirectory_.path().string()),
          display_("DISPLAY", std::nullopt) {}

    ~ProgramTest() override {
        simulation_.reset();
        platform::releaseInstanceLock();
    }

    // Starts the program; message boxes are answered with their first
    // button as soon as they take clicks (at once, or a second after one
    // that came by itself) unless the test set its own reaction first.
    platform::Simulation& start(platform::Simulation::Options options = {}) {
        simulation_.reset();  // the layer holds one program at a time
        simulation_ = std::make_unique<platform::Simulation>(options);
        simulation_->onMessageBox([this](platform::MessageBoxState& box) {
            if (boxReaction_) {
                boxReaction_(box);
            }
        });
        simulation_->onMessageBoxReady([this](platform::MessageBoxState& box) {
            if (readyBoxReaction_) {
                readyBoxReaction_(box);
            } else if (!boxReaction_) {
                platform::pressMessageBoxButton(box, platform::IDOK);
            }
        });
        simulation_->onDialog([this](platform::WindowHandle dialog, const std::string& name) {
            if (dialogReaction_) {
                dialogReaction_(dialog, name);
            }
        });
        simulation_->onDialogReady([this](platform::WindowHandle dialog, const std::string& name) {
            if (readyDialogReaction_) {
                readyDialogReaction_(dialog, name);
            }
        });
        simulation_->start(runTickora);
        return *simulation_;
    }

    platform::Simulation& simulation() { return *simulation_; }
    platform::WindowHandle window() const { return mainWindow(); }

    void reactToBoxes(std::function<void(platform::MessageBoxState&)> reaction) {
        boxReaction_ = std::move(reaction);
    }
    // What happens when a box starts to take clicks and keys: as it opens,
    // or a second later for one that came by itself (a countdown's end).
    void reactToReadyBoxes(std::function<void(platform::MessageBoxState&)> reaction) {
        readyBoxReaction_ = std::move(reaction);
    }
    // What happens when a dialog opens, from the start of the program on
    // (a test may also set its own with simulation().onDialog once started).
    void reactToDialogs(std::function<void(platform::WindowHandle, const std::string&)> reaction) {
        dialogReaction_ = std::move(reaction);
    }
    // What happens when a dialog starts to take clicks and keys: as it
    // opens, or a second later for one that came by itself (an alarm's note).
    void reactToReadyDialogs(std::function<void(platform::WindowHandle, const std::string&)> reaction) {
        readyDialogReaction_ = std::move(reaction);
    }

    std::filesystem::path file(const std::string& name) const { return directory_.path() / name; }

    std::optional<std::string> profileValue(const std::string& key) const {
        return platform::readProfileString(file("TICKORA.INI"), "Tickora", key);
    }
    void setProfileValue(const std::string& key, const std::string& value) const {
        platform::writeProfileString(file("TICKORA.INI"), "Tickora", key, value);
    }

    std::vector<char> readFile(const std::string& name) const {
        std::ifstream stream(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    // A configuration file of this version: the defaults with `change`
    // applied to the Settings record.
    template <typename Change>
    void writeConfiguration(Change change) const {
        writeConfiguration(change, [](AlarmTable&) {});
    }

    // The same with `changeAlarms` applied to the 25 default alarms.
    template <typename Change, typename ChangeAlarms>
    void writeConfiguration(Change change, ChangeAlarms changeAlarms) const {
        Settings record{};
        setSettingsDefaults(record);
        AlarmTable table{};
        setAlarmDefaults(table);
        change(record);
        changeAlarms(table);
        std::ofstream stream(file("TICKORA.CFG"), std::ios::binary);
        stream.write(reinterpret_cast<const char*>(&record), sizeof record);
        stream.write(reinterpret_cast<const char*>(table.data()), sizeof table);
    }

    // The messages of the boxes shown so far.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : simulation_->messageBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

private:
    TemporaryDirectory directory_;
    TemporaryDirectory runtimeDirectory_;  // the instance lock keeps a file there
    EnvironmentVariable home_;
    EnvironmentVariable runtime_;
    EnvironmentVariable display_;  // no desktop: the input hook stays silent
    std::unique_ptr<platform::Simulation> simulation_;
    std::function<void(platform::MessageBoxState&)> boxReaction_;
    std::function<void(platform::MessageBoxState&)> readyBoxReaction_;
    std::function<void(platform::WindowHandle, const std::string&)> dialogReaction_;
    std::function<void(platform::WindowHandle, const std::string&)> readyDialogReaction_;
};

}  // namespace tickora::test
