// The program as the suite's main program starts it: a company folder and a
// record number on the command line, printing to PDF without a display.
// With NFS-e on, it hands the RPS to the transmitter and ends only after the
// transmitter has ended.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/printing/pdf_words.h"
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
    // Print model 2 chosen in the suite's INI file, with the character table
    // of the dot-matrix printer there or not.
    struct Caso {
        const char* tabela;  // the [RPS] TABELA_CARACTERES line, if any
        std::string selecao;
        std::string cidade;  // "SÃO JOÃO" in the table
    } casos[] = {
        {"", std::string("\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01\x1B" "6", 13), "S\xC7O JO\xC7O"},
        {"TABELA_CARACTERES=PC860\r\n", std::string("\x1B(t\x03\x00\x01\x07\x00\x1Bt\x01\x1B" "6", 13),
         "S\x8EO JO\x8EO"},
        {"TABELA_CARACTERES=Windows-1252\r\n", "", "S\xC3O JO\xC3O"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        std::filesystem::remove_all(pdf_);
        test::WriteFile(root_.path() / "d" / "SIS" / "QZTAVU.ini",
                        std::string("[RPS]\r\nMODELO=2\r\n") + c.tabela);
        int rc = Run("'\\SIS\\FIRMA1\\' 1");
        ASSERT_EQ(rc, 0) << test::ReadFile(root_.path() / "saida.txt");
        std::string prn, txt;
        for (const auto& e : std::filesystem::directory_iterator(pdf_)) {
            if (e.path().extension() == ".prn") prn = test::ReadFile(e.path());
            if (e.path().extension() == ".txt") txt = test::ReadFile(e.path());
        }
        ASSERT_FALSE(prn.empty());
        EXPECT_TRUE(PdfWritten());
        // 1/8" lines, condensed; then the character table.
        EXPECT_EQ(prn.substr(0, 4 + c.selecao.size()), std::string("\x1B\x30\x1B\x0F", 4) + c.selecao);
        EXPECT_EQ(prn.substr(4 + c.selecao.size(), 2), "\r\n");
        EXPECT_NE(prn.find(c.cidade), std::string::npos);
        EXPECT_NE(prn.find("000341"), std::string::npos);
        EXPECT_NE(prn.find('\f'), std::string::npos);
        EXPECT_NE(txt.find("000341"), std::string::npos);
        EXPECT_NE(txt.find("SÃO JOÃO"), std::string::npos);  // the picture stays UTF-8
    }
    // A table the program does not know prints nothing and says which values it takes.
    std::filesystem::remove_all(pdf_);
    test::WriteFile(root_.path() / "d" / "SIS" / "QZTAVU.ini", "[RPS]\r\nMODELO=2\r\nTABELA_CARACTERES=PC999\r\n");
    EXPECT_NE(Run("'\\SIS\\FIRMA1\\' 1"), 0);
    EXPECT_FALSE(PdfWritten());
    EXPECT_NE(test::ReadFile(root_.path() / "saida.txt").find("PC850, PC860, PC437 e WINDOWS-1252"), std::string::npos)
        << test::ReadFile(root_.path() / "saida.txt");
}

// The laser RPS as the program writes it: on every page the receipt stub's
// caption box (x 151.5, y 2, 38 x 10 mm inside the 10 mm margins) holds its
// three lines, the RPS number last, and the cut line (y 18.5, 3 mm high)
// runs across the 190 mm of the band in groups of two to five dashes.
TEST_F(PrintAndEndTest, TheStubShowsTheRpsNumberAndTheCutLineSpansTheBand) {
    struct Caso {
        const char* registro;
        const char* numero;  // CODIGO_NF, printed as the RPS number
        int paginas;
    } casos[] = {{"1", "000341", 1}, {"9", "000349", 2}};
    const QRectF caixa(10 + 151.5, 10 + 2, 38, 10);
    const double tol = 0.2;  // mm: a word's box may reach this far past the box
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.registro);
        std::filesystem::remove_all(pdf_);
        // Parameter 3 given: no hand-over to the transmitter.
        ASSERT_EQ(Run(std::string("'\\SIS\\FIRMA1\\' ") + c.registro + " " + c.registro), 0)
            << test::ReadFile(root_.path() / "saida.txt");
        QString pdf;
        for (const auto& e : std::filesystem::directory_iterator(pdf_))
            if (e.path().extension() == ".pdf") pdf = QString::fromStdString(e.path().string());
        ASSERT_FALSE(pdf.isEmpty());
        std::vector<test::Word> words;
        if (!test::ReadWords(pdf, &words)) GTEST_SKIP() << "pdftotext is not installed";
        const QRectF dentro = caixa.adjusted(-tol, -tol, tol, tol);
        for (int pagina = 0; pagina < c.paginas; ++pagina) {
            SCOPED_TRACE(pagina);
            std::map<QString, QRectF> na_caixa;
            double corte_esq = 1e9, corte_dir = -1e9;
            int grupos = 0;
            for (const test::Word& w : words) {
                if (w.page != pagina) continue;
                if (dentro.contains(w.rect_mm)) na_caixa[w.text] = w.rect_mm;
                const double meio = w.rect_mm.center().y();
                if (meio > 10 + 18.5 && meio < 10 + 21.5 && w.text.count('-') == w.text.size()) {
                    EXPECT_GE(w.text.size(), 2);
                    EXPECT_LE(w.text.size(), 5);
                    corte_esq = std::min(corte_esq, w.rect_mm.left());
                    corte_dir = std::max(corte_dir, w.rect_mm.right());
                    ++grupos;
                }
            }
            for (const char* palavra : {"Número", "do", "RPS", "(Recibo", "Provisório", "de", "Serviços)"})
                EXPECT_TRUE(na_caixa.count(QString::fromUtf8(palavra))) << palavra;
            ASSERT_TRUE(na_caixa.count(c.numero)) << "o número do RPS fora da caixa";
            // Three lines: the number under the one-line "(Recibo ... Serviços)".
            const QRectF recibo = na_caixa[QStringLiteral("(Recibo")];
            EXPECT_NEAR(recibo.top(), na_caixa[QString::fromUtf8("Serviços)")].top(), 0.1);
            EXPECT_GT(na_caixa[c.numero].top(), recibo.bottom() - 0.5);
            // The cut line from edge to edge of the 190 mm band.
            EXPECT_GT(grupos, 40);
            EXPECT_LT(corte_esq, 10 + 3);
            EXPECT_GT(corte_dir, 10 + 190 - 3);
            EXPECT_LE(corte_dir, 10 + 190 + tol);
        }
        EXPECT_EQ(words.back().page, c.paginas - 1);
    }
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
