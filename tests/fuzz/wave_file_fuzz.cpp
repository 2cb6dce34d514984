// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the RIFF reader (platform/sound/riff_reader.h) and of the WAVE
// player's reading of a file (app/timers/wave_player.h).
//
// The input is the bytes of a WAVE file. The target walks it with the reader
// and checks what the reader promises: a chunk found lies inside its parent
// and the file, and no read returns more than asked. Then it hands the file
// to the WAVE player in a simulated program with a window of its own, lets
// any playback run to its done message, and checks that every block and the
// device were given back, whatever the file held; and plays it once with
// sndPlaySound. A broken promise aborts, for libFuzzer or for the replay.
#include "platform/sound/memory_blocks.h"
#include "platform/sound/riff_reader.h"
#include "platform/simulation.h"
#include "platform/sound/wave_output.h"
#include "platform/window.h"
#include "timers/wave_player.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tickora::platform;

void check(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "wave_file_fuzz: broken promise: %s\n", promise);
        std::abort();
    }
}

// One folder for the whole run, removed at exit; never destroyed itself, so
// the exit handler finds it still there.
const fs::path& wavePath() {
    static const fs::path& path = [] () -> const fs::path& {
        std::string pattern = (fs::temp_directory_path() / "tickora-wave-fuzz-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        static const fs::path& folder = *new fs::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return *new fs::path(folder / "sound.wav");
    }();
    return path;
}

void walk(std::uint64_t fileSize) {
    RiffFile* file = mmioOpen(wavePath().string(), MMIO_READ | MMIO_ALLOCBUF);
    check(file != nullptr, "a regular file opens");
    RiffChunk wave{.formType = makeFourCC("WAVE")};
    if (mmioDescend(file, wave, nullptr, MMIO_FINDRIFF) == RiffResult::ok) {
        check(wave.dataOffset + 4 <= fileSize, "the form type lies inside the file");
        for (const FourCC id : {makeFourCC("fmt "), makeFourCC("data"), makeFourCC("LIST")}) {
            RiffChunk found{.id = id};
            if (mmioDescend(file, found, &wave, MMIO_FINDCHUNK) != RiffResult::ok) {
                continue;
            }
            check(found.dataOffset >= wave.dataOffset + 4 + 8, "a chunk lies after its parent's form type");
            check(found.dataOffset <= fileSize, "a chunk's data starts inside the file");
            check(found.dataOffset <= wave.dataOffset + wave.size + 1, "a chunk starts inside its parent");
            std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(found.size, 4096));
            const std::int64_t read = mmioRead(file, bytes.data(), bytes.size());
            check(read >= 0 && static_cast<std::size_t>(read) <= bytes.size(), "a read returns at most what was asked");
            if (id == makeFourCC("fmt ")) {
                static_cast<void>(pcmFormatOf(std::span(bytes.data(), static_cast<std::size_t>(read))));
            }
            check(mmioAscend(file, found) == RiffResult::ok, "a chunk found can be left");
        }
    }
    mmioClose(file);
}

// A program of one window that hands the done message to the player.
LResult procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == MM_WOM_DONE) {
        tickora::finishWavePlayback();
        return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
}

WindowHandle programWindow = noWindow;

Simulation& simulation() {
    // Never destroyed: the program runs until the process ends.
    static Simulation& instance = [] () -> Simulation& {
        auto* created = new Simulation({});
        created->onMessageBox([](MessageBoxState& box) { pressMessageBoxButton(box, IDOK); });
        created->start([] {
            registerClass(WindowClass{"WaveFuzz", procedure, 0, ""});
            programWindow = createWindow("WaveFuzz", "", 0, 0, 0, 100, 20);
            return runMessageLoop();
        });
        return *created;
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream stream(wavePath(), std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(stream.good(), "the input can be stored");
    }
    walk(size);

    Simulation& program = simulation();
    const std::size_t blocksBefore = memoryBlocksInUse();
    const std::int32_t repeatCount = size == 0 ? 1 : static_cast<std::int32_t>(data[size - 1] % 4);
    program.act([&] { tickora::playWaveFile(programWindow, wavePath().string(), repeatCount); });
    // Long enough for three plays of anything a short input can hold.
    program.runFor(24 * 60 * 60 * 1000);
    check(memoryBlocksInUse() == blocksBefore, "every block is given back");
    check(program.audioOutputsOpen() == 0, "the device is closed");
    // The wait runs the program's messages; the sound's time is let pass.
    program.act([] { sndPlaySound(wavePath().string(), SND_SYNC); });
    program.runFor(24 * 60 * 60 * 1000);
    check(program.audioOutputsOpen() == 0, "a sound played and waited for closes the device");
    return 0;
}
