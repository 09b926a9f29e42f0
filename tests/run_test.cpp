// The built program, run in a fresh temporary directory. The clock is held from outside with
// faketime and failures are injected with strace, so the program itself still reads nothing.
#include "reference.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool found(const char* tool) { return std::string(tool).find("NOTFOUND") == std::string::npos; }

class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "powerlaw-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root / "work";
        fs::create_directory(dir);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the program in dir with `prefix` before it (and its emulator, in a cross build),
    // after the shell commands `setup`; returns its exit status.
    int run(const std::string& prefix = "", const std::string& setup = "") {
        const std::string cmd = "cd '" + dir.string() + "' && " + setup +
                                "ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC " + prefix +
                                " " POWERLAW_EMULATOR "'" POWERLAW_BINARY "' >'" +
                                (root / "stdout").string() + "' 2>'" + (root / "stderr").string() +
                                "'";
        const int w = std::system(cmd.c_str());
        return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    }
    // Holds the clock at `utc` (YYYY-MM-DD hh:mm:ss) for the whole run.
    int run_at(const std::string& utc, const std::string& setup = "") {
        EXPECT_TRUE(found(POWERLAW_FAKETIME)) << "faketime is needed (Debian package faketime)";
        return run("'" POWERLAW_FAKETIME "' -f '@" + utc + " x0'", setup);
    }
    // Whether strace can trace a process here; some sandboxes forbid ptrace.
    static bool can_trace() {
        return found(POWERLAW_STRACE) &&
               std::system("'" POWERLAW_STRACE "' -o /dev/null true") == 0;
    }
    std::string out() const { return slurp(dir / "r.txt"); }
    std::string err() const { return slurp(root / "stderr"); }

    fs::path root, dir;
};

// A run at a held second writes the lines of the seed clock mod 65536, and nothing else.
TEST_F(Run, HeldClockGivesTheFileOfItsSeed) {
    struct Case {
        const char* utc;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {"2026-12-22 12:00:00", 1797940800},
        {"2040-01-01 00:00:00", 2208988800}, // past the 32-bit clock
        {"2040-01-01 18:12:16", 2209054336}, // 65536 s later: the same file
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run_at(c.utc), 0) << c.utc << ": " << err();
        const std::string expected =
            reference::file_for_seed(static_cast<std::uint16_t>(c.seconds % 65536));
        EXPECT_TRUE(out() == expected) << c.utc << ": r.txt differs from the expected "
                                       << expected.size() << " bytes (has " << out().size() << ")";
        EXPECT_EQ(err(), "");
        EXPECT_EQ(slurp(root / "stdout"), "");
    }
}

TEST_F(Run, ReplacesALongerFile) {
    std::ofstream(dir / "r.txt", std::ios::binary) << std::string(4 << 20, 'x');
    ASSERT_EQ(run_at("2026-12-22 12:00:00"), 0) << err();
    EXPECT_TRUE(out() == reference::file_for_seed(1797940800 % 65536));
}

TEST_F(Run, DirectoryInTheWayIsReportedAndNothingIsWritten) {
    fs::create_directory(dir / "r.txt");
    EXPECT_EQ(run(), 255);
    EXPECT_EQ(err(), "powerlaw: cannot open r.txt: Is a directory\n");
    EXPECT_TRUE(fs::is_empty(dir / "r.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Run, FullDeviceFailsTheRun) {
    fs::create_symlink("/dev/full", dir / "r.txt");
    EXPECT_EQ(run(), 255);
    EXPECT_EQ(err(), "powerlaw: cannot write r.txt: No space left on device\n");
}

// Past a file-size limit a write fails (EFBIG): the run says so and fails, rather than being
// killed by SIGXFSZ with no word. What it wrote up to the limit is the start of its file.
TEST_F(Run, FileSizeLimitIsAFailedWrite) {
    EXPECT_EQ(run_at("2026-12-22 12:00:00", "ulimit -f 1000 && "), 255);
    EXPECT_EQ(err(), "powerlaw: cannot write r.txt: File too large\n");
    const std::string expected = reference::file_for_seed(1797940800 % 65536);
    EXPECT_GT(out().size(), 0u);
    EXPECT_LT(out().size(), expected.size());
    EXPECT_TRUE(expected.compare(0, out().size(), out()) == 0) << "not the start of the file";
}

// The close is the last chance to learn that the file did not reach the disk (on a network
// file system, say): its failure fails the run.
TEST_F(Run, FailedCloseFailsTheRun) {
    ASSERT_TRUE(found(POWERLAW_STRACE)) << "strace is needed (Debian package strace)";
    if (!can_trace())
        GTEST_SKIP() << "strace cannot trace processes here (ptrace is not permitted)";
    struct Case {
        const char* error;
        const char* message;
    };
    const Case cases[] = {
        {"EIO", "powerlaw: cannot close r.txt: Input/output error\n"},
        {"EDQUOT", "powerlaw: cannot close r.txt: Disk quota exceeded\n"},
    };
    for (const auto& c : cases) {
        // strace follows the path to its descriptors only if the file is there at the start.
        std::ofstream(dir / "r.txt") << "old";
        EXPECT_EQ(run("ASAN_OPTIONS=detect_leaks=0 '" POWERLAW_STRACE "' -o /dev/null -P '" +
                      (dir / "r.txt").string() +
                      "' -e trace=close -e inject=close:error=" + c.error),
                  255)
            << c.error;
        EXPECT_EQ(err(), c.message);
    }
}

// The disk is full for one moment: the second write fails, the close still succeeds.
TEST_F(Run, OneFailedWriteFailsTheRunThoughTheCloseSucceeds) {
    ASSERT_TRUE(found(POWERLAW_STRACE)) << "strace is needed (Debian package strace)";
    if (!can_trace())
        GTEST_SKIP() << "strace cannot trace processes here (ptrace is not permitted)";
    const fs::path log = root / "strace.log";
    // LeakSanitizer, in the sanitizer build, cannot run under ptrace.
    EXPECT_EQ(run("ASAN_OPTIONS=detect_leaks=0 '" POWERLAW_STRACE "' -o '" + log.string() +
                  "' -e trace=openat,write,close -e inject=write:error=ENOSPC:when=2"),
              255);
    EXPECT_EQ(err(), "powerlaw: cannot write r.txt: No space left on device\n");

    // Follow the sample file's descriptor through the trace, from its open to its close: the
    // fault fired on one of its writes, nothing more was written to it, and its close went
    // through. After the close the number may be reused (a coverage build's runtime writes its
    // data at exit), so writes on it then are not r.txt's.
    std::ifstream trace(log);
    const std::regex open_re(R"(^openat\(.*"r\.txt".* = (\d+)$)");
    const std::regex write_re(R"(^write\((\d+), .* = (-?\d+)( .*)?$)");
    const std::regex close_re(R"(^close\((\d+)\) += (-?\d+)$)");
    std::string fd, line;
    std::size_t written = 0;
    bool injected = false, written_after = false, closed = false;
    for (std::smatch m; std::getline(trace, line);) {
        if (std::regex_match(line, m, open_re)) fd = m[1];
        if (std::regex_match(line, m, write_re) && m[1] == fd) {
            if (injected) written_after = true;
            if (m[3].str().find("ENOSPC") != std::string::npos &&
                m[3].str().find("(INJECTED)") != std::string::npos)
                injected = true;
            else if (!injected)
                written += std::stoul(m[2]);
        }
        if (std::regex_match(line, m, close_re) && m[1] == fd) {
            closed = m[2] == "0";
            break;
        }
    }
    EXPECT_FALSE(fd.empty()) << "r.txt was not opened";
    EXPECT_TRUE(injected) << "the fault did not fire";
    EXPECT_FALSE(written_after) << "the run wrote on after the failed write";
    EXPECT_TRUE(closed) << "the close did not succeed";
    EXPECT_EQ(out().size(), written);
    EXPECT_GT(written, 0u);
}

} // namespace
