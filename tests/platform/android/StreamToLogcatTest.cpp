// What the program prints to stderr reaches logcat on a phone: as whole lines, however the
// writes cut them, long ones in pieces logcat keeps, and the stream given back at the end.

#include <sys/stat.h>  // fstat
#include <unistd.h>    // write

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/android/StreamToLogcat.h"

namespace pw::test {
namespace {

using Lines = std::vector<std::string>;

TEST(LogcatLines, CutsWhatIsWrittenIntoWholeLines) {
    struct Case {
        const char* what;
        std::size_t limit;
        std::vector<std::string> writes;
        Lines lines;     // written before Finish
        Lines atFinish;  // and by it
    };
    // The limit counts bytes. With limit 4, "0123\n" gives one line and no empty piece after it,
    // and the unfinished "4567" waits for Finish even though it is full, so a cut needs a further
    // byte: in the small writes "4567" goes out because "8" follows. A cut never splits a UTF-8
    // character: "abc" plus the two bytes of the next character would be 5, so the cut falls back
    // to 3.
    const Case cases[] = {
        {"several lines in one write", 40, {"one\ntwo\nthree\n"}, {"one", "two", "three"}, {}},
        {"a line is held until its newline", 40, {"can", "not lo", "ad\n"}, {"cannot load"}, {}},
        {"the last line without its newline", 40, {"done\nhalf"}, {"done"}, {"half"}},
        {"empty lines", 40, {"\n\na\n\n"}, {"a"}, {}},
        {"a long line in pieces", 4, {"0123456789\n"}, {"0123", "4567", "89"}, {}},
        {"a line of exactly the limit", 4, {"0123\n4567"}, {"0123"}, {"4567"}},
        {"a long line in small writes", 4, {"01", "23", "45", "67", "8"}, {"0123", "4567"}, {"8"}},
        {"a cut before a two-byte character", 4, {"abc\xC3\xA9" "d\n"}, {"abc", "\xC3\xA9" "d"}, {}},
        {"a cut before a four-byte character", 4, {"a\xF0\x9F\x98\x80" "b\n"}, {"a", "\xF0\x9F\x98\x80", "b"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines;
        LogcatLines cutter(LogcatPriority::Warning, [&](LogcatPriority, const std::string& line) {
            lines.push_back(line);
        }, c.limit);
        for (const std::string& w : c.writes) cutter.Add(w);
        // Checked before Finish, so a tail handed over too early fails here instead of passing as
        // part of the final list.
        EXPECT_EQ(lines, c.lines);
        cutter.Finish();
        // The sink's list is cumulative: Finish may only append the held tail, never repeat a line
        // already handed over.
        Lines all = c.lines;
        all.insert(all.end(), c.atFinish.begin(), c.atFinish.end());
        EXPECT_EQ(lines, all);
    }
}

// The writer captures this and takes no lock, so a Recorded must outlive the redirect using it,
// and the tests read lines only once that redirect's scope has ended.
struct Recorded {
    std::vector<std::pair<LogcatPriority, std::string>> lines;
    LogcatWriter writer() {
        return [this](LogcatPriority p, const std::string& line) { lines.emplace_back(p, line); };
    }
};

// Inode numbers are unique only within one device, so both fields must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

TEST(StreamToLogcat, WhatIsPrintedToStderrReachesTheWriter) {
    struct stat before {};
    ASSERT_EQ(::fstat(2, &before), 0);
    Recorded got;
    {
        StreamToLogcat redirect(stderr, LogcatPriority::Warning, got.writer());
        ASSERT_TRUE(redirect.redirected());
        std::fprintf(stderr, "partywalk: cannot load %s: %s\n", "fonts/partywalk-cjk.otf", "damaged");
        // Joined at once, so this line's place among the others is fixed.
        std::thread([] { std::fputs("from a worker\n", stderr); }).join();
        const char raw[] = "past stdio, as a library may write\n";
        // Goes straight to descriptor 2, so a redirect that only swapped the FILE's buffer would
        // miss it; the - 1 leaves out the terminating NUL.
        ASSERT_EQ(::write(2, raw, sizeof raw - 1), ssize_t(sizeof raw - 1));
        std::fputs("the last, without its newline", stderr);
    }
    const std::vector<std::pair<LogcatPriority, std::string>> want = {
        {LogcatPriority::Warning, "partywalk: cannot load fonts/partywalk-cjk.otf: damaged"},
        {LogcatPriority::Warning, "from a worker"},
        {LogcatPriority::Warning, "past stdio, as a library may write"},
        {LogcatPriority::Warning, "the last, without its newline"},
    };
    EXPECT_EQ(got.lines, want);
    struct stat after {};
    ASSERT_EQ(::fstat(2, &after), 0);
    EXPECT_TRUE(SameFile(before, after)) << "stderr is given back what it wrote to";
}

// More than a pipe holds (64 KiB on Linux) is written while the thread drains it, and a line
// longer than logcat keeps arrives in its pieces.
TEST(StreamToLogcat, MoreThanThePipeHoldsArrivesWhole) {
    Recorded got;
    // Two full pieces and a remainder of 10; single-byte characters let each cut fall exactly on
    // the limit.
    const std::string longLine(2 * kLogcatLineLimit + 10, 'x');
    // At 49 to 52 bytes a line this comes to about 155,000 bytes, over twice 65,536, so the writes
    // would block if nothing drained the pipe.
    constexpr int kLines = 3000;
    {
        StreamToLogcat redirect(stderr, LogcatPriority::Warning, got.writer());
        ASSERT_TRUE(redirect.redirected());
        for (int i = 0; i < kLines; ++i) std::fprintf(stderr, "line %d of a long report, padded to fill the pipe\n", i);
        std::fprintf(stderr, "%s\n", longLine.c_str());
    }
    // 3000 short lines and three pieces; asserted because the indexing below relies on it.
    ASSERT_EQ(got.lines.size(), std::size_t(kLines + 3));
    for (int i : {0, kLines / 2, kLines - 1})
        EXPECT_EQ(got.lines[i].second, "line " + std::to_string(i) + " of a long report, padded to fill the pipe");
    EXPECT_EQ(got.lines[kLines].second, longLine.substr(0, kLogcatLineLimit));
    EXPECT_EQ(got.lines[kLines + 1].second, longLine.substr(kLogcatLineLimit, kLogcatLineLimit));
    EXPECT_EQ(got.lines[kLines + 2].second, std::string(10, 'x'));
}

// A stream that cannot be redirected (this one has no descriptor) is left as it was, and the
// writer hears why, once.
TEST(StreamToLogcat, ASetUpThatFailsLeavesTheStreamAndSaysSoOnce) {
    char buffer[64] = {};
    std::FILE* memory = ::fmemopen(buffer, sizeof buffer, "w");
    ASSERT_TRUE(memory);
    Recorded got;
    {
        StreamToLogcat redirect(memory, LogcatPriority::Warning, got.writer());
        EXPECT_FALSE(redirect.redirected());
        // Printed and flushed while the redirect object is alive, to show that the stream still
        // leads to its own buffer.
        std::fputs("still here\n", memory);
        std::fflush(memory);
    }
    std::fclose(memory);
    EXPECT_STREQ(buffer, "still here\n");
    // Counted after destruction, so neither the printed text nor a second complaint reached the
    // writer.
    ASSERT_EQ(got.lines.size(), 1u);
    // The failure is reported as Error, not at the Warning priority given for the stream's text.
    EXPECT_EQ(got.lines[0].first, LogcatPriority::Error);
    EXPECT_NE(got.lines[0].second.find("does not reach logcat"), std::string::npos) << got.lines[0].second;
}

}  // namespace
}  // namespace pw::test
