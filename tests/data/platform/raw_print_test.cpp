// Raw print jobs on CUPS systems: the bytes reach lp unchanged with the raw
// option, the queue and the job name as separate arguments, and what lp
// answers on failure reaches the user. A stand-in `lp` on PATH records what
// it was given; the real CUPS round trip is the end-to-end queue test.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "data/platform/raw_print.h"
#include "tests/testutil.h"

namespace zv {
namespace {

class RawPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* p = std::getenv("PATH");
        old_path_ = p ? p : "";
        bin_ = dir_.path() / "bin";
        std::filesystem::create_directories(bin_);
    }
    void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

    // An lp that writes its arguments one per line and a copy of the file it
    // was given, then says `answer` and ends with `rc`.
    void InstallLp(int rc, const std::string& answer) {
        std::filesystem::path lp = bin_ / "lp";
        test::WriteFile(lp, "#!/bin/sh\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                (dir_.path() / "args").string() +
                                "'\n"
                                "for a in \"$@\"; do last=\"$a\"; done\n"
                                "/bin/cp \"$last\" '" +
                                (dir_.path() / "data").string() +
                                "'\n"
                                "echo '" +
                                answer + "' >&2\nexit " + std::to_string(rc) + "\n");
        chmod(lp.c_str(), 0755);
        setenv("PATH", bin_.c_str(), 1);
    }

    test::TempDir dir_;
    std::filesystem::path bin_;
    std::string old_path_;
};

TEST_F(RawPrintTest, SendsTheBytesUnchangedAsARawJob) {
    InstallLp(0, "request id is q-1 (1 file(s))");
    // Control codes, a NUL, Windows-1252 accents and a form feed.
    const std::string bytes("\x1B\x30\x1B\x0F" "A\0B" "\xE7\xE3o\r\n\f", 13);
    ASSERT_TRUE(PrintRaw("Matricial", "Notas de Serviços; rm -rf x", bytes).ok());
    EXPECT_EQ(test::ReadFile(dir_.path() / "data"), bytes);
    const std::string args = test::ReadFile(dir_.path() / "args");
    EXPECT_NE(args.find("-o\nraw\n"), std::string::npos) << args;
    EXPECT_NE(args.find("-d\nMatricial\n"), std::string::npos) << args;
    // The job name arrives whole, as one argument: no shell in between.
    EXPECT_NE(args.find("-t\nNotas de Serviços; rm -rf x\n"), std::string::npos) << args;
}

TEST_F(RawPrintTest, TheDefaultPrinterIsLeftToCups) {
    InstallLp(0, "");
    ASSERT_TRUE(PrintRaw("", "x", "abc").ok());
    EXPECT_EQ(test::ReadFile(dir_.path() / "args").find("-d\n"), std::string::npos);
}

TEST_F(RawPrintTest, FailuresCarryWhatCupsSaid) {
    struct Case {
        const char* printer;
        int rc;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"Sumida", 1, "lp: The printer or class does not exist.",
         "O CUPS recusou o formulário para a impressora Sumida: lp: The printer or class does not exist."},
        {"", 1, "lp: Error - no default destination available.",
         "O CUPS recusou o formulário para a impressora padrão: lp: Error - no default destination available."},
    };
    for (const Case& c : cases) {
        InstallLp(c.rc, c.answer);
        Status s = PrintRaw(c.printer, "x", "abc");
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.message(), c.expected);
    }
}

TEST_F(RawPrintTest, WithoutLpTheUserIsToldToInstallCups) {
    setenv("PATH", bin_.c_str(), 1);  // an empty folder
    Status s = PrintRaw("", "x", "abc");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("instale o CUPS"), std::string::npos) << s.message();
}

TEST_F(RawPrintTest, NothingToPrintStartsNoJob) {
    InstallLp(0, "");
    EXPECT_TRUE(PrintRaw("", "x", "").ok());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "args"));
}

}  // namespace
}  // namespace zv
#endif
