// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/profile.h"

#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace tickora::platform {
namespace {

using namespace std::string_view_literals;
namespace fs = std::filesystem;

// Read limit of the profile functions, 2^20 = 1048576 bytes; the size tests build files just
// under, at and over it.
constexpr std::size_t oneMebibyte = std::size_t{1} << 20;

// Fixture giving each test a fresh temporary folder in which the profile path names nothing yet;
// the helpers write and read raw bytes, so CR, NUL and bytes above 0x7F reach the profile code
// unchanged.
class Profile : public ::testing::Test {
protected:
    const fs::path& file() const { return file_; }

    // Replaces the whole profile with `bytes`; a case that needs no file removes it instead.
    void put(std::string_view bytes) const { putAt(file_, bytes); }

    // Static so tests can also fill the link target and neighbouring files, not only the profile.
    static void putAt(const fs::path& path, std::string_view bytes) {
        // Binary mode keeps "\r\n" as written, and trunc makes every call start from an empty
        // file, so cases in a loop cannot leak into each other.
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // An ASSERT in a void helper only leaves this helper; the calling test goes on, but the
        // failure is still reported.
        ASSERT_TRUE(stream.good()) << path;
    }

    static std::string contentsOf(const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        // Reads every byte up to end of file, NULs included; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
    std::string contents() const { return contentsOf(file_); }

    // Counts the folder's direct entries only. Because the profile is the only thing the tests put
    // there, a count above the expected one means a temporary file from a write was left behind.
    std::size_t entriesInDirectory() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory_.path()), {}));
    }

    // fs::status follows symbolic links, so for a link this is the target's mode.
    static fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

    test::TemporaryDirectory directory_;
    // Declared after directory_, so it is built once the temporary folder exists.
    fs::path file_ = directory_.path() / "tickora.ini";
};

// Each row writes a whole file, then looks up one section and key: names match without regard to
// ASCII case, blanks around names and values are trimmed, one enclosing pair of quotes is removed,
// and the first match wins.
TEST_F(Profile, Reads) {
    struct Case {
        std::string_view file;
        std::string_view section;
        std::string_view key;
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"[Tickora]\nTime=12:00\n", "Tickora", "Time", "12:00"},
        {"[TICKORA]\ntime=1\n", "tickora", "TIME", "1"},                      // case
        {"[tIcKoRa]\nTiMe=1\n", "TiCkOrA", "tImE", "1"},
        {"[  Tickora\t]\n  Time \t=  12:00 \t\n", "Tickora", "Time", "12:00"},  // blanks trimmed
        {"  [s]\n\tk=1\n", "s", "k", "1"},                                     // indented lines
        {"[s] text after the bracket\nk=1\n", "s", "k", "1"},
        {"[s]\nk=\"  spaced  \"\n", "s", "k", "  spaced  "},                   // quotes
        {"[s]\nk=  \"a\"  \n", "s", "k", "a"},
        {"[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},                              // one pair only
        {"[s]\nk=\"open\n", "s", "k", "\"open"},                                // no pair
        {"[s]\nk=close\"\n", "s", "k", "close\""},
        {"[s]\nk=\"\n", "s", "k", "\""},
        {"[s]\nk=\"\"\n", "s", "k", ""},
        {"[s]\nk=1\n[s]\nk=2\nj=3\n", "s", "k", "1"},                          // first section wins
        {"[s]\nk=1\n[S]\nj=3\n", "s", "j", std::nullopt},                      // later ones are ignored
        {"[s]\nk=1\nK=2\n", "s", "k", "1"},                                    // first key wins
        {"[a]\nk=1\n", "b", "k", std::nullopt},                                // missing section
        {"[a]\nk=1\n", "a", "j", std::nullopt},                                // missing key
        {"[a]\nk=1\n[b]\nj=2\n", "b", "k", std::nullopt},                      // key of another section
        {"k=orphan\n[s]\nj=1\n", "s", "k", std::nullopt},                      // key before any section
        {"[s]\nk=\n", "s", "k", ""},                                           // empty value is present
        {"[s]\nk=  \t\n", "s", "k", ""},
        {"[s]\r\nk=v\r\n", "s", "k", "v"},                                     // CR LF
        {"[s]\r\nk = v \r\n", "s", "k", "v"},
        {"[s]\r\nk=v\r", "s", "k", "v"},                                       // CR at the very end
        {"[s]\nk=v", "s", "k", "v"},                                           // no final line ending
        {"[s]\n;k=commented\nk=real\n", "s", "k", "real"},                     // comments
        {"[s]\n  ; k=commented\n", "s", "k", std::nullopt},
        {"[s]\nk=a=b\n", "s", "k", "a=b"},
        {"[s]\nk=v ; not a comment\n", "s", "k", "v ; not a comment"},
        {"[s]\nmy key=1\n", "s", "my key", "1"},
        {"[s]\nmy key=1\n", "s", "mykey", std::nullopt},
        {"[s\nk=1\n", "s", "k", std::nullopt},                                 // no `]`: not a header
        {"[]\nk=1\n", "", "k", "1"},
        {"[s]\n=1\n", "s", "", "1"},
        {"[s]\nno equals sign\nk=1\n", "s", "k", "1"},
        {"[s]\nk=caf\xe9 \x80\x81\xff\n", "s", "k", "caf\xe9 \x80\x81\xff"},   // Windows-1252 bytes
        {"[s]\nk=a\0b\n"sv, "s", "k", "a\0b"sv},                                 // NUL
        {"[\xc9t\xe9]\nk=1\n", "\xc9T\xe9", "k", "1"},                          // ASCII folds
        {"[\xc9t\xe9]\nk=1\n", "\xe9t\xe9", "k", std::nullopt},                 // other bytes do not
        {"", "s", "k", std::nullopt},
    };
    for (const Case& c : cases) {
        // PrintToString escapes "\n", "\r" and NUL, so the trace shows exactly which bytes a
        // failing row held.
        SCOPED_TRACE(testing::Message() << "file: " << testing::PrintToString(std::string(c.file)) << " ["
                                        << c.section << "] " << c.key);
        put(c.file);
        const std::optional<std::string> value = readProfileString(file(), c.section, c.key);
        // Presence is compared first, so the value is dereferenced only when both sides have one;
        // the ASSERT ends the whole test at the first row whose presence differs.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.expected);
        }
    }
}

// With no readable regular file at the path, every lookup gives nothing rather than an error.
TEST_F(Profile, ReadsNothingWithoutARegularFile) {
    EXPECT_EQ(readProfileString(file(), "s", "k"), std::nullopt);
    EXPECT_EQ(readProfileString(directory_.path() / "missing" / "tickora.ini", "s", "k"), std::nullopt);

    // A folder under the profile's name; it is removed again so the FIFO can take the same name.
    fs::create_directory(file());
    EXPECT_EQ(readProfileString(file(), "s", "k"), std::nullopt);
    fs::remove(file());

    // A FIFO would block an ordinary open until someone writes into it.
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(readProfileString(file(), "s", "k"), std::nullopt);
}

// Only the first 1048576 bytes are parsed. The 12 bytes of "[early]\nk=1\n" plus the 1048578-byte
// comment line push "[late]" past the limit, so it is never seen.
TEST_F(Profile, ReadsOnlyTheFirstMebibyte) {
    const std::string padding = ";" + std::string(oneMebibyte, '-') + "\n";
    put("[early]\nk=1\n" + padding + "[late]\nk=2\n");
    EXPECT_EQ(readProfileString(file(), "early", "k"), "1");
    EXPECT_EQ(readProfileString(file(), "late", "k"), std::nullopt);

    // A value running past the limit is cut there.
    put("[s]\nk=" + std::string(2 * oneMebibyte, 'x'));
    // "[s]\nk=" takes 6 bytes, which leaves 1048576 - 6 = 1048570 bytes of 'x' within the limit.
    EXPECT_EQ(readProfileString(file(), "s", "k"), std::string(oneMebibyte - 6, 'x'));
}

// Each row starts from `before`, or from no file at all, writes one value and compares the whole
// file byte for byte; added lines take the file's own line ending.
TEST_F(Profile, Writes) {
    struct Case {
        std::optional<std::string_view> before;   // nothing: no file yet
        std::string_view section;
        std::string_view key;
        std::string_view value;
        std::string_view after;
    };
    const Case cases[] = {
        // Replaced in place, keeping the line's spelling and indent up to '='.
        {"[s]\nk=old\nj=2\n", "s", "k", "new", "[s]\nk=new\nj=2\n"},
        {"[S]\n  Key \t= old \n", "s", "KEY", "new", "[S]\n  Key \t=new\n"},
        {"[s]\nk=1\nk=2\n", "s", "k", "9", "[s]\nk=9\nk=2\n"},
        {"[s]\nk=1\n[s]\nk=2\n", "s", "k", "9", "[s]\nk=9\n[s]\nk=2\n"},
        {"[s]\nk=1", "s", "k", "9", "[s]\nk=9"},
        {"[s]\nk=1\r\nj=2\n", "s", "k", "9", "[s]\nk=9\r\nj=2\n"},
        // Inserted after the last non-blank line of the first such section.
        {"[s]\na=1\n\n[t]\nb=2\n", "s", "k", "v", "[s]\na=1\nk=v\n\n[t]\nb=2\n"},
        {"[s]\na=1\n; note\n\n\n[t]\n", "s", "k", "v", "[s]\na=1\n; note\nk=v\n\n\n[t]\n"},
        {"[s]\n[t]\n", "s", "k", "v", "[s]\nk=v\n[t]\n"},
        {"[s]\na=1", "s", "k", "v", "[s]\na=1\nk=v\n"},
        {"[s]\na=1\n\n", "s", "k", "v", "[s]\na=1\nk=v\n\n"},
        {"[s]\n[s]\nk=2\n", "s", "k", "1", "[s]\nk=1\n[s]\nk=2\n"},
        {"k=orphan\n[s]\n", "s", "k", "v", "k=orphan\n[s]\nk=v\n"},
        // A new section at the end.
        {"[a]\nx=1\n", "s", "k", "v", "[a]\nx=1\n\n[s]\nk=v\n"},
        {"[a]\nx=1", "s", "k", "v", "[a]\nx=1\n\n[s]\nk=v\n"},
        {"", "s", "k", "v", "[s]\nk=v\n"},
        {std::nullopt, "Tickora", "Time", "12:00", "[Tickora]\nTime=12:00\n"},
        // The file's line endings for added lines.
        {"[s]\r\nk=1\r\n", "s", "k", "2", "[s]\r\nk=2\r\n"},
        {"[s]\r\na=1\r\n", "s", "k", "v", "[s]\r\na=1\r\nk=v\r\n"},
        {"[s]\r\na=1", "s", "k", "v", "[s]\r\na=1\r\nk=v\r\n"},
        {"[a]\r\nx=1\r\n", "s", "k", "v", "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
        {"[a]\r\nx=1\r", "s", "k", "v", "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
        // Everything else byte for byte: comments, odd lines, other sections, duplicates.
        {"; head\r\n  odd line\n[a]\nx = 1 ; c\n[s]\n\tk = \"1\" \n[z]\nweird\0\xff=\"q\" \n[s]\nk=3"sv, "s", "k", "2",
         "; head\r\n  odd line\n[a]\nx = 1 ; c\n[s]\n\tk =2\n[z]\nweird\0\xff=\"q\" \n[s]\nk=3"sv},
        // Values that a read would trim or unquote go inside quotes.
        {"[s]\nk=1\n", "s", "k", " padded\t", "[s]\nk=\" padded\t\"\n"},
        {"[s]\nk=1\n", "s", "k", "\"quoted\"", "[s]\nk=\"\"quoted\"\"\n"},
        {"[s]\nk=1\n", "s", "k", "\"", "[s]\nk=\"\n"},
        {"[s]\nk=1\n", "s", "k", "a \"b\"", "[s]\nk=a \"b\"\n"},
        {"[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
        {"[s]\nk=1\n", "s", "k", "a=b;c[d]", "[s]\nk=a=b;c[d]\n"},
        {"[s]\nk=1\n", "s", "k", "caf\xe9\0\x81"sv, "[s]\nk=caf\xe9\0\x81\n"sv},
    };
    for (const Case& c : cases) {
        const std::string before = c.before ? std::string(*c.before) : "(no file)";
        SCOPED_TRACE(testing::Message() << "before: " << testing::PrintToString(before) << " [" << c.section << "] "
                                        << c.key << "=" << c.value);
        // Removing a path that does not exist is not an error, so a row without `before` really
        // starts with no file.
        fs::remove(file());
        if (c.before) {
            put(*c.before);
        }
        ASSERT_TRUE(writeProfileString(file(), c.section, c.key, c.value));
        EXPECT_EQ(contents(), c.after);
        // Reading the value back checks that the quoting chosen by the write undoes exactly what a
        // read trims or unquotes.
        EXPECT_EQ(readProfileString(file(), c.section, c.key), std::string(c.value));
        EXPECT_EQ(entriesInDirectory(), 1u) << "a temporary file was left behind";
    }
}

// A section or key with a bracket, '=', a line break, blanks at either end, a leading ';' or '[',
// or no characters at all, and a value with a line break, could change how the file is parsed on
// the next read; each such write must fail and leave the file exactly as it was.
TEST_F(Profile, RefusesNamesAndValuesThatCouldInjectLines) {
    struct Case {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    };
    const Case cases[] = {
        {"a]b", "k", "v"}, {"a=b", "k", "v"}, {"a\nb", "k", "v"}, {"a\rb", "k", "v"}, {" s", "k", "v"},
        {"s\t", "k", "v"}, {"", "k", "v"},
        {"s", "k]", "v"}, {"s", "k=x", "v"}, {"s", "k\n[t]", "v"}, {"s", "k\r", "v"}, {"s", " k", "v"},
        {"s", "k ", "v"}, {"s", "", "v"}, {"s", "[k", "v"}, {"s", ";k", "v"},
        {"s", "k", "a\nb"}, {"s", "k", "v\r"}, {"s", "k", "\n[evil]\ncommand=rm"},
    };
    const std::string_view before = "[s]\nk=1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.section)) << " "
                                        << testing::PrintToString(std::string(c.key)) << " "
                                        << testing::PrintToString(std::string(c.value)));
        put(before);
        EXPECT_FALSE(writeProfileString(file(), c.section, c.key, c.value));
        EXPECT_EQ(contents(), before);
    }
}

// The file is not reset between bytes, so each write replaces the previous value in place. The
// angle brackets keep the byte away from the value's ends, where trimming or quoting would
// otherwise apply; only '\n' and '\r' are refused.
TEST_F(Profile, EveryByteOfAValueReadsBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string value = "<" + std::string(1, static_cast<char>(byte)) + ">";
        const bool refused = byte == '\n' || byte == '\r';
        EXPECT_EQ(writeProfileString(file(), "s", "k", value), !refused) << "byte " << byte;
        if (!refused) {
            EXPECT_EQ(readProfileString(file(), "s", "k"), value) << "byte " << byte;
        }
    }
}

TEST_F(Profile, PermissionsOfNewAndOldFiles) {
    // With the mask cleared, the 0600 that is expected comes from the writer itself and not from
    // the process umask.
    const mode_t oldMask = umask(0);
    ASSERT_TRUE(writeProfileString(file(), "s", "k", "v"));
    umask(oldMask);
    EXPECT_EQ(permissionsOf(file()), fs::perms::owner_read | fs::perms::owner_write);

    // An existing file's mode, here with group read added, must survive the rewrite.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeProfileString(file(), "s", "k", "w"));
    EXPECT_EQ(permissionsOf(file()), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The write goes to the link's target: the link itself stays a link and the real file gets the new
// content.
TEST_F(Profile, WritesThroughASymbolicLink) {
    const fs::path real = directory_.path() / "real.ini";
    putAt(real, "[s]\nk=1\n");
    fs::create_symlink(real, file());
    ASSERT_TRUE(writeProfileString(file(), "s", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(contentsOf(real), "[s]\nk=2\n");
}

// Turns a write past `bytes` into a failed write (EFBIG) for this process,
// which stops even root, and puts the limit back afterwards.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that writing past the limit fails with EFBIG instead of killing the
    // test process; only the soft limit changes.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores both in the reverse order of setting, so later tests can write freely again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    // Not copyable, because a copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
};

// The old file is already longer than 16 bytes; the limit only stops the new content from being
// written, and after the failure the old bytes, their mode and a folder free of leftovers must all
// remain.
TEST_F(Profile, AFailedWriteLeavesTheOldFile) {
    const std::string before = "[s]\nk=1\n; the old file, which must survive\n";
    put(before);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        // The scope ends the limit before the checks below read the file.
        const FileSizeLimit limit(16);
        EXPECT_FALSE(writeProfileString(file(), "s", "k", "a longer value than the limit allows"));
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(permissionsOf(file()), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesInDirectory(), 1u) << "the temporary file was left behind";
}

// Each unusable path, whether a folder, a missing parent, a parent that is a plain file, or a
// FIFO, makes the write fail and leaves the file system as it was.
TEST_F(Profile, RefusesPathsThatCannotBeWritten) {
    // The profile is a folder: it and what it holds stay.
    fs::create_directory(file());
    putAt(file() / "inside", "kept");
    EXPECT_FALSE(writeProfileString(file(), "s", "k", "v"));
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(contentsOf(file() / "inside"), "kept");
    // Only the "tickora.ini" folder: no temporary file stayed beside it.
    EXPECT_EQ(entriesInDirectory(), 1u);

    // The folder is missing, or is a plain file: nothing is created.
    EXPECT_FALSE(writeProfileString(directory_.path() / "missing" / "tickora.ini", "s", "k", "v"));
    EXPECT_FALSE(fs::exists(directory_.path() / "missing"));
    const fs::path plain = directory_.path() / "plain";
    putAt(plain, "[s]\nk=1\n");
    EXPECT_FALSE(writeProfileString(plain / "tickora.ini", "s", "k", "v"));
    EXPECT_EQ(contentsOf(plain), "[s]\nk=1\n");
    // The "tickora.ini" folder and "plain"; "missing" was not created.
    EXPECT_EQ(entriesInDirectory(), 2u);

    fs::remove_all(file());
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    EXPECT_FALSE(writeProfileString(file(), "s", "k", "v"));
    // The FIFO was not replaced by a regular file.
    EXPECT_EQ(fs::status(file()).type(), fs::file_type::fifo);
}

// A file the reader would cut is never written back, since that would lose whatever lies past the
// limit.
TEST_F(Profile, NeverCutsAFileLargerThanTheLimit) {
    // Larger already: refused rather than written back cut at 1 MiB.
    const std::string large = "[s]\nk=1\n;" + std::string(oneMebibyte, '-') + "\n";
    put(large);
    EXPECT_FALSE(writeProfileString(file(), "s", "k", "2"));
    EXPECT_EQ(contents(), large);

    // Exactly at the limit: replacing a value by one as long is fine, growing is refused.
    const std::string full = "[s]\nk=1\n;" + std::string(oneMebibyte - 10, '-') + "\n";
    ASSERT_EQ(full.size(), oneMebibyte);
    put(full);
    EXPECT_TRUE(writeProfileString(file(), "s", "k", "2"));
    EXPECT_FALSE(writeProfileString(file(), "s", "k", "22"));
    EXPECT_EQ(readProfileString(file(), "s", "k"), "2");
}


// The program writes its screen size and version at every start; a value
// that is already there must not cost a write (and a wait for the disk).
TEST_F(Profile, WritingTheValueThatIsThereWritesNothing) {
    putAt(file(), "[Tickora]\nxScreen=1024\nVersion=04.00\n");
    // The inode number tells whether the path still names the same file or was replaced by a new
    // one.
    const auto inodeOf = [](const fs::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_ino;
    };
    const auto before = inodeOf(file());
    // Section and key match the file's spelling only without regard to case, and the value is the
    // same, so the file must stay the same file.
    EXPECT_TRUE(writeProfileString(file(), "tickora", "XSCREEN", "1024"));
    EXPECT_EQ(inodeOf(file()), before) << "the file was replaced";
    EXPECT_TRUE(writeProfileString(file(), "Tickora", "xScreen", "1280"));
    // A different value causes a real write, and the new inode shows the file was replaced rather
    // than changed in place.
    EXPECT_NE(inodeOf(file()), before);
    EXPECT_EQ(contentsOf(file()), "[Tickora]\nxScreen=1280\nVersion=04.00\n");
}

}  // namespace
}  // namespace tickora::platform
