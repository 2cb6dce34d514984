// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/program_start.h"

#include "platform/files/ansi_text.h"
#include "platform/files/file_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tickora::platform {
namespace {

// Where a program was looked for: its full path, or why there is none.
struct ProgramLookup {
    // Holds a path only when the file exists, is a regular file and may be executed; `reason` is
    // then empty, and otherwise it says why the lookup failed.
    std::optional<std::string> path;
    std::string reason;
};

// Any slash, anywhere in the word, makes it a path rather than a name to look up in PATH:
// "./clock" and "bin/clock" both count.
bool namesAFolder(std::string_view word) { return word.find('/') != std::string_view::npos; }

// The reason a file cannot be started, or nothing when it can.
std::optional<std::string> whyNotRunnable(const std::string& file) {
    struct stat status {};
    // stat follows symbolic links, so a link to an executable file counts as runnable.
    if (::stat(file.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        // A directory gets EISDIR's message; any other non-regular file (a fifo, a socket, a
        // device) gets "not a file".
        return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a file";
    }
    if (::access(file.c_str(), X_OK) != 0) {
        return std::strerror(errno);
    }
    return std::nullopt;
}

// A path made absolute against the current directory, so it still names
// the same file once the folder step has moved away from there.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the current directory cannot be read, the path is kept as given, relative.
    return error ? path : absolute.string();
}

ProgramLookup lookUp(std::string_view programWord) {
    if (namesAFolder(programWord)) {
        // The word is turned into the file system's bytes, then made absolute against the
        // directory current before any folder step.
        const std::string file = absolutePath(fileSystemName(programWord));
        if (std::optional<std::string> reason = whyNotRunnable(file)) {
            return {std::nullopt, std::move(*reason)};
        }
        return {file, {}};
    }
    // A bare name is converted from Windows-1252 to UTF-8 before it is joined to each folder.
    const std::string name = ansiToUtf8(programWord);
    // An empty name would make each candidate the folder itself, so the search is skipped.
    if (!name.empty()) {
        for (const std::string& folder : pathFolders()) {
            const std::string candidate = absolutePath(folder + "/" + name);
            // The first runnable candidate wins; the reasons the earlier ones failed are dropped,
            // so a failed search reports only the message below.
            if (!whyNotRunnable(candidate)) {
                return {candidate, {}};
            }
        }
    }
    return {std::nullopt, "no such program in PATH"};
}

// The folder step: the folder part of a program named by its path becomes
// the current directory; its result, as the start's, is not the clock's to
// report.
void enterFolderOf(std::string_view programWord) {
    const std::size_t slash = programWord.rfind('/');
    if (slash == std::string_view::npos) {
        return;
    }
    // "/clock" gives the folder "/", and "a/b/clock" gives "a/b".
    const std::string folder = slash == 0 ? std::string("/") : fileSystemName(programWord.substr(0, slash));
    [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
}

}  // namespace

std::vector<std::string> pathFolders() {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to these folders; a PATH set to "" gives the single folder ".".
    const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> result;
    std::size_t start = 0;
    // The `<=` keeps an empty last element: "/bin:" yields "/bin" and then ".". After the last
    // element, start passes the size and the loop ends.
    while (start <= folders.size()) {
        // find gives npos for the last element, and min turns that into the end of the string.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        result.emplace_back(end > start ? folders.substr(start, end - start) : ".");
        start = end + 1;
    }
    return result;
}

std::vector<std::string> commandWords(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char character : commandLine) {
        // The quote marks themselves are dropped, and a quote starts a word even when nothing
        // follows it, so `""` is an empty word and `a"b c"d` is the one word "ab cd". An unclosed
        // quote runs to the end of the line.
        if (character == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && (character == ' ' || character == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            continue;
        }
        word += character;
        inWord = true;
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::string> commandLineWord(std::string_view word) {
    if (word.find('"') != std::string_view::npos) {
        return std::nullopt;
    }
    // An empty word needs its quotes, or commandWords would not give it back at all.
    if (!word.empty() && word.find_first_of(" \t") == std::string_view::npos) {
        return std::string(word);
    }
    return "\"" + std::string(word) + "\"";
}

std::optional<std::string> findProgram(std::string_view commandLine) {
    const std::vector<std::string> words = commandWords(commandLine);
    // Only the first word is looked up; the arguments are not examined.
    return words.empty() ? std::nullopt : lookUp(words.front()).path;
}

bool startProgram(std::string_view commandLine, ShowProgram, ProgramFolder folder) {
    std::vector<std::string> words = commandWords(commandLine);
    if (words.empty()) {
        return false;
    }
    // The lookup comes before the folder step, so a relative program path is resolved against the
    // old current directory.
    const ProgramLookup found = lookUp(words.front());
    if (folder == ProgramFolder::enter) {
        enterFolderOf(words.front());
    }
    if (!found.path) {
        std::fprintf(stderr, "tickora: cannot start \"%s\": %s\n", ansiToUtf8(words.front()).c_str(),
                     found.reason.c_str());
        return false;
    }
    const std::string& program = *found.path;
    // argv[0] is the word as it was typed, converted, not the full path that is executed.
    words.front() = namesAFolder(words.front()) ? fileSystemName(words.front()) : ansiToUtf8(words.front());
    for (std::size_t index = 1; index < words.size(); ++index) {
        words[index] = ansiToUtf8(words[index]);
    }
    // argv points into `words`; the child's copy of this memory is what execve reads.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> environment;
    // Only an entry exactly equal to noSessionBusSetting is left out; every other entry is passed
    // on.
    for (char** entry = environ; *entry; ++entry) {
        if (*entry != noSessionBusSetting) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(nullptr);

    // The exec's failure comes back through a pipe that closes on a
    // successful exec. The program runs as a grandchild, so it is nobody's
    // child to reap once the middle process has gone.
    int report[2];
    // O_CLOEXEC closes the write end in the program at a successful exec, so the read below then
    // sees end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setsid();
        // The middle process exits here; the grandchild goes on to the exec.
        if (::fork() != 0) {
            ::_exit(0);
        }
        // The program starts with no signals blocked and with the default SIGPIPE action, not with
        // the clock's settings.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        // Standard input becomes /dev/null; standard output and standard error are inherited.
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            ::dup2(nothing, STDIN_FILENO);
        }
        ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(program.c_str(), argv.data(), environment.data());
        // This is reached only when execve failed.
        const int error = errno;
        // The errno value goes back to the clock through the pipe, and the child exits with 127.
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    // The middle process is reaped at once; waitpid is retried when a signal interrupts it.
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t count = 0;
    // The read blocks only until the grandchild has executed the program, which closes the pipe
    // and gives 0 bytes, or has written its error.
    while ((count = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // A whole int on the pipe means the exec failed; end of file means the program is running.
    if (count == static_cast<ssize_t>(sizeof error)) {
        std::fprintf(stderr, "tickora: cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace tickora::platform
