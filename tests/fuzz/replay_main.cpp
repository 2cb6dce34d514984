// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target without libFuzzer, so every build (gcc, and the
// sanitizer build in CI) exercises the target's checks:
//
//   <target>_replay [--mutations N] seed-file-or-folder...
//
// Each seed is run, then N inputs made from the seeds by a fixed sequence of
// pseudo-random mutations (the same every run: a failure reproduces). When a
// check aborts, the input that broke it is saved as `<target>_replay-failed`
// in the current folder, ready for `build-fuzz/bin/<target> that-file`.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The input being run and what to call it, for the abort handler.
const std::string* currentInput = nullptr;
char currentLabel[4352] = "";
char failedInputPath[4096] = "";

void onAbort(int) {
    const int descriptor = open(failedInputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor >= 0 && currentInput != nullptr) {
        [[maybe_unused]] const ssize_t written = write(descriptor, currentInput->data(), currentInput->size());
        close(descriptor);
    }
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, currentLabel, std::strlen(currentLabel));
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

void run(const std::string& input, const std::string& label) {
    currentInput = &input;
    std::snprintf(currentLabel, sizeof currentLabel, "failed on %s, saved as %s\n", label.c_str(), failedInputPath);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string contentsOf(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The bytes and pieces that matter to the readers: line structure, quotes,
// names, and bytes outside ASCII.
constexpr std::string_view tokens[] = {"[", "]", "=", ";", "\"", " ", "\t", "\r\n", "\n", "\r",
                                       std::string_view("\0", 1), "\xff", "\x80", "[Tickora]\n", "Version=",
                                       "XPOS = \"x\" ", "[s]\r\nk=v\r\n"};

class Mutator {
public:
    explicit Mutator(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

    // One to four stacked mutations of a seed. Only the engine's raw output
    // is used (not a distribution), so the sequence is the same everywhere.
    std::string next() {
        std::string input = seeds_[below(seeds_.size())];
        const std::size_t steps = 1 + below(4);
        for (std::size_t step = 0; step < steps; ++step) {
            mutate(input);
        }
        return input;
    }

private:
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : engine_() % bound; }

    void mutate(std::string& input) {
        const std::size_t at = below(input.size() + 1);
        switch (below(6)) {
        case 0:   // flip a bit
            if (at < input.size()) {
                input[at] = static_cast<char>(input[at] ^ (1 << below(8)));
            }
            break;
        case 1:   // insert a token
            input.insert(at, tokens[below(std::size(tokens))]);
            break;
        case 2:   // overwrite a byte with a token's first byte
            if (at < input.size()) {
                input[at] = tokens[below(std::size(tokens))].front();
            }
            break;
        case 3:   // delete a run of bytes
            input.erase(at, 1 + below(16));
            break;
        case 4: {   // copy a run of bytes elsewhere
            const std::size_t from = below(input.size() + 1);
            input.insert(at, input.substr(from, 1 + below(32)));
            break;
        }
        default: {   // splice: this input's start, another seed's end
            const std::string& other = seeds_[below(seeds_.size())];
            input = input.substr(0, at) + other.substr(below(other.size() + 1));
            break;
        }
        }
    }

    std::vector<std::string> seeds_;
    std::mt19937 engine_{20240901};
};

}  // namespace

int main(int argumentCount, char** arguments) {
    long mutations = 0;
    std::vector<fs::path> seedPaths;
    for (int index = 1; index < argumentCount; ++index) {
        const std::string_view argument = arguments[index];
        if (argument == "--mutations" && index + 1 < argumentCount) {
            mutations = std::strtol(arguments[++index], nullptr, 10);
        } else if (fs::is_directory(argument)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
                seedPaths.push_back(entry.path());
            }
        } else {
            seedPaths.emplace_back(argument);
        }
    }
    std::sort(seedPaths.begin(), seedPaths.end());
    if (seedPaths.empty()) {
        std::fprintf(stderr, "usage: %s [--mutations N] seed-file-or-folder...\n", arguments[0]);
        return 2;
    }

    // Targets write files, and every write of the profile is fsynced: on a
    // disk that makes the replay take minutes, on a tmpfs it costs nothing.
    if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0) {
        setenv("TMPDIR", "/dev/shm", 0);
    }

    std::snprintf(failedInputPath, sizeof failedInputPath, "%s-failed",
                  fs::path(arguments[0]).filename().string().c_str());
    std::signal(SIGABRT, onAbort);

    std::vector<std::string> seeds;
    for (const fs::path& path : seedPaths) {
        seeds.push_back(contentsOf(path));
        run(seeds.back(), "seed " + path.string());
    }
    Mutator mutator(seeds);
    for (long mutation = 1; mutation <= mutations; ++mutation) {
        run(mutator.next(), "mutation " + std::to_string(mutation));
    }
    std::printf("%zu seeds and %ld mutations passed\n", seeds.size(), mutations);
    return 0;
}
