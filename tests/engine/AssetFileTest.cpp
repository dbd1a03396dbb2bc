// Reading asset files: only regular files, within a size, never blocking on a special file.

#include "engine/AssetFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // getpid

#include <filesystem>
#include <fstream>

namespace pw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("partywalk_assetfile_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "folder");
        std::ofstream(root_ / "plain", std::ios::binary) << "0123456789";
        std::ofstream(root_ / "empty", std::ios::binary);
        ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", root_ / "zero");
        fs::create_symlink(root_ / "plain", root_ / "link");
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string path(const char* name) const { return (root_ / name).string(); }
    fs::path root_;
};

TEST_F(AssetFileTest, ReadsARegularFileWithinItsLimit) {
    std::string why;
    EXPECT_EQ(ReadRegularFile(path("plain"), {10}, &why), "0123456789") << why;
    EXPECT_EQ(ReadRegularFile(path("empty"), {10}, &why), "") << why;
    EXPECT_EQ(ReadRegularFile(path("link"), {10}, &why), "0123456789") << why;
}

TEST_F(AssetFileTest, RefusesWhatIsNoRegularFileOrTooLarge) {
    struct Case {
        const char* file;
        ReadLimits limits;
        const char* why;
    };
    const Case cases[] = {
        {"folder", {1u << 20}, "not a regular file but a directory"},
        {"fifo", {1u << 20}, "not a regular file but a FIFO"},  // would block for ever
        {"zero", {1u << 20}, "not a regular file but a character device"},  // would never end
        {"missing", {1u << 20}, "No such file or directory"},
        {"plain", {9, "a scene"}, "10 bytes, larger than the 9 bytes a scene may be"},
        {"link", {1u << 20, "a file", false}, "not a regular file but a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        EXPECT_FALSE(ReadRegularFile(path(c.file), c.limits, &why));
        EXPECT_EQ(why, c.why);
    }
}

// The size a file reports is not trusted: one that grows while it is read, or reports less
// than it holds (Linux's /proc files say 0), is read to its end, and refused once past the
// limit rather than cut there.
TEST_F(AssetFileTest, AFileLargerThanItsReportedSizeIsReadWholeOrRefused) {
    const std::string status = "/proc/self/status";
    struct stat st {};
    if (::stat(status.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        GTEST_SKIP() << "no /proc file that under-reports its size here";
    std::string why;
    const auto whole = ReadRegularFile(status, {1u << 20}, &why);
    ASSERT_TRUE(whole) << why;
    EXPECT_GT(whole->size(), 200u);
    EXPECT_THAT(*whole, HasSubstr("\nnonvoluntary_ctxt_switches:")) << "read to its end, not to the size it reported";
    for (const std::uintmax_t limit : {std::uintmax_t(0), std::uintmax_t(100), std::uintmax_t(whole->size() / 2)}) {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(ReadRegularFile(status, {limit, "a scene"}, &why));
        EXPECT_THAT(why, HasSubstr("larger than the " + DescribeBytes(limit) + " a scene may be"));
    }
}

TEST_F(AssetFileTest, EveryAssetKindHasALimitFarAboveOurAssets) {
    std::string why;
    EXPECT_FALSE(ReadAssetFile(path("folder"), AssetKind::Picture, &why));
    EXPECT_EQ(why, "not a regular file but a directory");
    for (const AssetKindRow& row : kAssetKinds) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&AssetKindInfo(row.kind), &row);  // the table is in enum order
        EXPECT_GE(row.maxBytes, 1u << 20);
    }
    // The largest file of the game's own assets is well under a tenth of its kind's limit.
    for (const auto& e : fs::recursive_directory_iterator(PW_ASSETS_DIR)) {
        if (!e.is_regular_file()) continue;
        EXPECT_LT(e.file_size() * 10, AssetKindInfo(AssetKind::Scene).maxBytes) << e.path();
    }
}

TEST(DescribeBytes, SaysSizesTheWayMessagesDo) {
    EXPECT_EQ(DescribeBytes(912), "912 bytes");
    EXPECT_EQ(DescribeBytes(16u << 20), "16 MiB");
    EXPECT_EQ(DescribeBytes(std::uintmax_t(3) << 30 | (std::uintmax_t(1) << 29)), "3.5 GiB");
}

}  // namespace
}  // namespace pw
