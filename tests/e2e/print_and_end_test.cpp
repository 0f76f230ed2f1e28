// The program as the suite's main program starts it: a company folder and a
// record number on the command line, printing to PDF without a display.
// With NFS-e on, it hands the RPS to the transmitter and ends only after the
// transmitter has ended.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/testutil.h"

namespace zv {
namespace {

class PrintAndEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        company_ = root_.path() / "d" / "SIS" / "FIRMA1";
        std::filesystem::create_directories(company_);
        for (const auto& e : std::filesystem::directory_iterator(test::FixtureDir())) {
            std::filesystem::path dst = company_ / e.path().filename();
            std::filesystem::copy_file(e.path(), dst);
            std::filesystem::permissions(dst, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
        pdf_ = root_.path() / "pdf";
    }

    // Runs the program with the drive D: mapped to the scratch folder.
    int Run(const std::string& args) {
        std::string cmd = "env -u DISPLAY ZAVEROVOD_DRIVE_D='" + (root_.path() / "d").string() +
                          "' ZAVEROVOD_PROGRAMA='D:\\SIS\\VUZUZORIR.exe' '" ZV_PROGRAM "' " +
                          "--saida-pdf '" + pdf_.string() + "' " + args + " >'" +
                          (root_.path() / "saida.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A stand-in transmitter at D:\QZ\NFSe\DEZIRi.exe that records its
    // arguments, runs a second and leaves a mark when it ends.
    void InstallTransmitter() {
        std::filesystem::path dir = root_.path() / "d" / "QZ" / "NFSe";
        std::filesystem::create_directories(dir);
        std::filesystem::path script = dir / "DEZIRi.exe";
        test::WriteFile(script, "#!/bin/sh\n"
                                "echo \"$@\" > '" + (root_.path() / "args.txt").string() + "'\n"
                                "sleep 1\n"
                                "touch '" + (root_.path() / "fim.txt").string() + "'\n");
        chmod(script.c_str(), 0755);
    }

    bool PdfWritten() const {
        if (!std::filesystem::exists(pdf_)) return false;
        for (const auto& e : std::filesystem::directory_iterator(pdf_))
            if (e.path().extension() == ".pdf" && std::filesystem::file_size(e.path()) > 1000)
                return true;
        return false;
    }

    test::TempDir root_;
    std::filesystem::path company_, pdf_;
};

TEST_F(PrintAndEndTest, PrintsTheRpsWaitsForTheTransmitterAndEnds) {
    InstallTransmitter();
    // FIRMA1's company record has CFG_NFESV "s": NFS-e is on.
    int rc = Run("'\\SIS\\FIRMA1\\' 1");
    EXPECT_EQ(rc, 0) << test::ReadFile(root_.path() / "saida.txt");
    EXPECT_TRUE(PdfWritten());
    // The transmitter got the folder without its drive and the number in six
    // digits, and had ended before the program did.
    EXPECT_EQ(test::ReadFile(root_.path() / "args.txt"), "\\SIS\\FIRMA1\\ 000001\n");
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "fim.txt"));
}

TEST_F(PrintAndEndTest, AContinuousFormModelWritesThePrinterBytesAndTheGrid) {
    // Print model 2 chosen in the suite's INI file.
    test::WriteFile(root_.path() / "d" / "SIS" / "QZTAVU.ini", "[RPS]\r\nMODELO=2\r\n");
    int rc = Run("'\\SIS\\FIRMA1\\' 1");
    ASSERT_EQ(rc, 0) << test::ReadFile(root_.path() / "saida.txt");
    std::string prn, txt;
    for (const auto& e : std::filesystem::directory_iterator(pdf_)) {
        if (e.path().extension() == ".prn") prn = test::ReadFile(e.path());
        if (e.path().extension() == ".txt") txt = test::ReadFile(e.path());
    }
    ASSERT_FALSE(prn.empty());
    EXPECT_TRUE(PdfWritten());
    EXPECT_EQ(prn.substr(0, 4), std::string("\x1B\x30\x1B\x0F", 4));  // 1/8" lines, condensed
    EXPECT_NE(prn.find("000341"), std::string::npos);
    EXPECT_NE(prn.find('\f'), std::string::npos);
    EXPECT_NE(txt.find("000341"), std::string::npos);
}

// The folder of the command line is resolved inside drive D: ("\..\" at
// its root stays at the root), so a company lying beside the drive's folder
// is never read, and dots inside the drive lead where Windows would.
TEST_F(PrintAndEndTest, DotsInTheFolderStayInsideTheDrive) {
    const std::filesystem::path outside = root_.path() / "OUTSIDE" / "FIRMA1";
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::copy(company_, outside, std::filesystem::copy_options::recursive);

    int rc = Run("'\\..\\OUTSIDE\\FIRMA1\\' 5");
    const std::string saida = test::ReadFile(root_.path() / "saida.txt");
    EXPECT_NE(rc, 0) << saida;
    EXPECT_FALSE(PdfWritten()) << saida;
    EXPECT_NE(saida.find("D:\\OUTSIDE\\FIRMA1\\"), std::string::npos) << saida;

    // The same company reached through dots inside the drive prints, and the
    // transmitter is handed the folder as resolved.
    InstallTransmitter();
    rc = Run("'\\SIS\\..\\..\\SIS\\.\\FIRMA1\\' 1");
    EXPECT_EQ(rc, 0) << test::ReadFile(root_.path() / "saida.txt");
    EXPECT_TRUE(PdfWritten());
    EXPECT_EQ(test::ReadFile(root_.path() / "args.txt"), "\\SIS\\FIRMA1\\ 000001\n");
}

TEST_F(PrintAndEndTest, ARecordNumberThatIsNotANumberPrintsNothing) {
    int rc = Run("'\\SIS\\FIRMA1\\' \"1 OR 1=1\"");
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(PdfWritten());
    EXPECT_NE(test::ReadFile(root_.path() / "saida.txt").find("número inteiro"), std::string::npos)
        << test::ReadFile(root_.path() / "saida.txt");
}

TEST_F(PrintAndEndTest, ACancelledRpsIsNotFound) {
    int rc = Run("'\\SIS\\FIRMA1\\' 4");
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(PdfWritten());
    EXPECT_NE(test::ReadFile(root_.path() / "saida.txt").find("Nenhum registro encontrado"),
              std::string::npos)
        << test::ReadFile(root_.path() / "saida.txt");
}

}  // namespace
}  // namespace zv
#endif
