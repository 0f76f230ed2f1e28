// Windows-form paths: how "." and ".." resolve (never above a drive's root)
// and where a path leads on a host with mapped drives.
#include "data/platform/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/testutil.h"

namespace zv {
namespace {

TEST(PathTest, JoinSuppliesTheMissingBackslash) {
    EXPECT_EQ(JoinPath("D:\\SIS\\FIRMA1", "SINFSERV.dbf"), "D:\\SIS\\FIRMA1\\SINFSERV.dbf");
    EXPECT_EQ(JoinPath("D:\\SIS\\FIRMA1\\", "SINFSERV.dbf"), "D:\\SIS\\FIRMA1\\SINFSERV.dbf");
    EXPECT_EQ(JoinPath("", "A.dbf"), "A.dbf");
    EXPECT_EQ(JoinPath("/tmp/x/", "A.dbf"), "/tmp/x/A.dbf");
    EXPECT_EQ(JoinPath("/tmp/x", "A.dbf"), "/tmp/x/A.dbf");
}

// What each path resolves to; an empty `want` means refused.
struct CasoCaminho {
    const char* path;
    const char* want;
};

TEST(PathTest, DotsResolveByWindowsRulesNeverAboveTheRoot) {
    const CasoCaminho cases[] = {
        // ".." at the root of a drive stays at the root.
        {"D:\\..\\OUTSIDE\\FIRMA1\\", "D:\\OUTSIDE\\FIRMA1\\"},
        {"D:\\..", "D:\\"},
        {"D:\\..\\", "D:\\"},
        {"D:\\..\\..\\..\\X", "D:\\X"},
        {"D:\\.\\..\\.\\X", "D:\\X"},
        // In the middle, and repeated past the root.
        {"D:\\SIS\\..\\FIRMA1", "D:\\FIRMA1"},
        {"D:\\SIS\\FIRMA1\\..\\..\\..\\..\\X\\", "D:\\X\\"},
        {"D:\\SIS\\FIRMA1\\..\\FIRMA2\\..\\..\\SIS\\FIRMA3\\", "D:\\SIS\\FIRMA3\\"},
        {"D:\\SIS\\.\\FIRMA1\\.\\", "D:\\SIS\\FIRMA1\\"},
        {"D:\\SIS\\FIRMA1\\.", "D:\\SIS\\FIRMA1"},
        {"D:\\SIS\\FIRMA1\\..", "D:\\SIS"},
        // Mixed and repeated separators.
        {"D:/SIS/../FIRMA1/", "D:\\FIRMA1\\"},
        {"D:\\SIS//\\\\FIRMA1", "D:\\SIS\\FIRMA1"},
        {"d:/..\\../sis/./firma1", "d:\\sis\\firma1"},
        // No backslash after the colon: from the drive's root.
        {"D:", "D:\\"},
        {"D:SIS\\FIRMA1", "D:\\SIS\\FIRMA1"},
        {"D:..\\..\\X", "D:\\X"},
        // Trailing dots and blanks of a name; blanks at the end of the path.
        {"D:\\SIS.\\FIRMA1..\\", "D:\\SIS\\FIRMA1\\"},
        {"D:\\SIS\\FIRMA1\\   ", "D:\\SIS\\FIRMA1\\"},
        {"D:\\SIS \\FIRMA1", "D:\\SIS\\FIRMA1"},
        // Names made only of dots and blanks are refused.
        {"D:\\SIS\\...\\X", ""},
        {"D:\\.. \\X", ""},
        {"D:\\. .\\X", ""},
        {"D:\\SIS\\....", ""},
        // Network paths: the share is the root.
        {"\\\\SRV\\DADOS\\SIS\\..\\..\\..\\X", "\\\\SRV\\DADOS\\X"},
        {"//SRV/DADOS/./SIS/", "\\\\SRV\\DADOS\\SIS\\"},
        {"\\\\SRV\\DADOS", "\\\\SRV\\DADOS\\"},
        {"\\\\SRV\\DADOS\\..", "\\\\SRV\\DADOS\\"},
        {"\\\\SRV", ""},
        {"\\\\SRV\\..\\X", ""},
        {"\\\\..\\DADOS\\X", ""},
        // Device paths are refused.
        {"\\\\?\\D:\\..\\X", ""},
        {"\\\\.\\D:\\X", ""},
        {"//?/D:/X", ""},
        // Rooted without a drive: the root stays.
        {"\\SIS\\..\\..\\X", "\\X"},
        {"\\..", "\\"},
        {"/srv/d/../x", "/srv/x"},
        {"/srv/d/../../../x/", "/x/"},
        {"/..", "/"},
        // Relative: leading ".." kept (relative to the working folder).
        {"firma/../../x", "../x"},
        {"..\\..\\X", "..\\..\\X"},
        {"SIS\\.\\FIRMA1", "SIS\\FIRMA1"},
        {"./a", "a"},
        {".", "."},
        {"a\\..", "."},
        {"", ""},
    };
    for (const CasoCaminho& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out;
        Status s = NormalizePath(c.path, &out);
        if (*c.want == '\0' && *c.path != '\0') {
            ASSERT_FALSE(s.ok()) << "resolved to " << out;
            EXPECT_TRUE(s.IsInvalidArgument());
            // The refusal names the path as given.
            EXPECT_NE(s.message().find(c.path), std::string::npos) << s.message();
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(out, c.want);
        // Resolving again changes nothing.
        std::string again;
        ASSERT_TRUE(NormalizePath(out, &again).ok());
        EXPECT_EQ(again, out);
    }
}

#ifndef _WIN32
// Sets ZAVEROVOD_DRIVE_<letter> for the life of the object.
class DriveMapping {
public:
    DriveMapping(char letter, const std::filesystem::path& root)
        : var_(std::string("ZAVEROVOD_DRIVE_") + letter) {
        setenv(var_.c_str(), root.c_str(), 1);
    }
    ~DriveMapping() { unsetenv(var_.c_str()); }

private:
    std::string var_;
};

TEST(PathTest, DriveLettersMapAndNamesIgnoreCase) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Sis" / "Firma1");
    test::WriteFile(dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf", "x");
    std::filesystem::path host;
    {
        DriveMapping q('Q', dir.path());
        ASSERT_TRUE(HostPath("q:\\SIS\\FIRMA1\\sinfserv.DBF", &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf");
        // Written as on the disk, relative or through the drive: the same path.
        ASSERT_TRUE(HostPath("Q:\\Sis\\Firma1\\SINFSERV.dbf", &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf");
        ASSERT_TRUE(HostPath((dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf").string(), &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf");
        ASSERT_TRUE(HostPath("Q:\\Sis\\..\\Sis\\Firma1", &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "Firma1");
        ASSERT_TRUE(HostPath("Q:\\Sis\\firma1\\SINFSERV.dbf", &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "Firma1" / "SINFSERV.dbf");
        // A component that does not exist keeps the name given.
        ASSERT_TRUE(HostPath("Q:\\sis\\novo.txt", &host).ok());
        EXPECT_EQ(host, dir.path() / "Sis" / "novo.txt");
    }
    Status s = HostPath("Q:\\SIS", &host);
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_NE(s.message().find("ZAVEROVOD_DRIVE_Q"), std::string::npos);
}

// A company beside the drive's folder must stay out of reach of every path
// written on the drive, however its dots are arranged.
TEST(PathTest, DrivePathsNeverLeaveTheDrivesFolder) {
    test::TempDir dir;
    const std::filesystem::path drive = dir.path() / "d";
    std::filesystem::create_directories(drive / "SIS" / "FIRMA1");
    std::filesystem::create_directories(dir.path() / "OUTSIDE" / "FIRMA1");
    test::WriteFile(dir.path() / "OUTSIDE" / "FIRMA1" / "SINFSERV.dbf", "x");
    DriveMapping d('D', drive);

    const CasoCaminho cases[] = {
        {"D:\\..\\OUTSIDE\\FIRMA1\\SINFSERV.dbf", "OUTSIDE/FIRMA1/SINFSERV.dbf"},
        {"D:..\\OUTSIDE\\FIRMA1", "OUTSIDE/FIRMA1"},
        {"D:/../../OUTSIDE/FIRMA1/", "OUTSIDE/FIRMA1"},
        {"D:\\SIS\\..\\..\\OUTSIDE", "OUTSIDE"},
        {"D:\\SIS\\FIRMA1\\..\\..\\..\\..\\OUTSIDE\\FIRMA1", "OUTSIDE/FIRMA1"},
        {"D:\\SIS\\.\\..\\.\\..\\d\\SIS", "d/SIS"},
        {"D:\\..", "."},
        {"D:", "."},
        {"D:\\SIS\\FIRMA1\\..\\FIRMA1", "SIS/FIRMA1"},
    };
    for (const CasoCaminho& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::path host;
        ASSERT_TRUE(HostPath(c.path, &host).ok());
        EXPECT_EQ(host.lexically_relative(drive), std::filesystem::path(c.want)) << host;
    }
}

TEST(PathTest, PathsWithoutADriveAreHostPaths) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "a" / "b");
    std::filesystem::path host;
    // Rooted: from the host's root, "\" or "/" alike, dots resolved on the text.
    ASSERT_TRUE(HostPath((dir.path() / "a" / ".." / "a" / "b").string(), &host).ok());
    EXPECT_EQ(host, dir.path() / "a" / "b");
    std::string backslashed = dir.str();
    for (char& ch : backslashed)
        if (ch == '/') ch = '\\';
    ASSERT_TRUE(HostPath(backslashed + "\\a\\.\\b", &host).ok());
    EXPECT_EQ(host, dir.path() / "a" / "b");
    ASSERT_TRUE(HostPath("/../..", &host).ok());
    EXPECT_EQ(host, std::filesystem::path("/"));
    // Relative: from the working folder, which ".." may leave.
    ASSERT_TRUE(HostPath("x/../../y", &host).ok());
    EXPECT_EQ(host, std::filesystem::path("..") / "y");
    ASSERT_TRUE(HostPath("", &host).ok());
    EXPECT_EQ(host, std::filesystem::path("."));
}

TEST(PathTest, NetworkAndDevicePathsHaveNoHostFile) {
    const char* cases[] = {"\\\\SRV\\DADOS\\SIS\\FIRMA1\\", "//SRV/DADOS/SIS", "\\\\?\\D:\\SIS",
                           "\\\\.\\D:\\SIS", "\\\\SRV"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        std::filesystem::path host;
        Status s = HostPath(c, &host);
        EXPECT_TRUE(s.IsInvalidArgument()) << host;
        EXPECT_NE(s.message().find(c), std::string::npos) << s.message();
    }
}
#endif

}  // namespace
}  // namespace zv
