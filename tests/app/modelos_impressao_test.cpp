#include "sessao/modelos_impressao.h"

#include <gtest/gtest.h>

#include <optional>

#include "sessao/ini_file.h"
#include "data/util/cp1252.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/testutil.h"

namespace zv {
namespace {

TEST(ModelosImpressaoTest, WhichModelAStoredValueDesignates) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"6", 6}, {" 3 ", 3}, {"   5", 5}, {"LASER", 1}, {"laser", 1},
        {"Rede Velta 2010 MOD.2 (M)", 3}, {"borracharia torvena (m)", 4},
        {"KALMERO INFORMÁTICA (M)", 6}, {"kalmero informÁtica (m)", 6},
        // Accented letters are compared as typed.
        {"kalmero informática (m)", 0},
        // Names are not trimmed; numbers are.
        {" LASER", 0}, {"0", 0}, {"7", 0}, {"12", 0}, {"rede", 0}, {"", 0}, {"   ", 0}, {"1.0", 0},
    };
    for (const auto& [valor, modelo] : cases) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(ModeloDesignado(valor), modelo);
    }
    EXPECT_STREQ(NomeModelo(2), "REDE VELTA 2010 (M)");
    EXPECT_STREQ(NomeModelo(7), "");
}

TEST(ModelosImpressaoTest, PromptText) {
    EXPECT_STREQ(kTituloConfiguracao, "VUZUZORIR CONFIGURAÇÃO ");
    EXPECT_STREQ(kPerguntaModelo,
                 "Qual modelo de impressão ?\n\r1 ==>  LASER \n\r2 ==>  Rede Velta 2010 (M)\n\r"
                 "3 ==>  Rede Velta 2010 MOD.2 (M)\n\r4 ==>  Borracharia Torvena (M)\n\r"
                 "5 ==>  Rede Velta 2011 (M)\n\r6 ==>  Kalmero Informática (M) ");
}

TEST(ModelosImpressaoTest, PromptAsksUntilAcceptedAndStoresTheAnswerAsTyped) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no MODELO key
        std::vector<std::optional<QString>> answers;
        const char* result;
    };
    const Case cases[] = {
        {"small letters", "1", {QStringLiteral("laser")}, "laser"},
        {"blanks kept", "1", {QStringLiteral(" 3 ")}, " 3 "},
        {"7 and rede ask again", "1", {QStringLiteral("7"), QStringLiteral("rede"), QStringLiteral("2")}, "2"},
        {"cancel stores the default", "4", {std::nullopt}, "4"},
        {"empty asks again", "1", {QString(), QStringLiteral("6")}, "6"},
        {"cancel on an unknown default asks again", "XYZ", {std::nullopt, QStringLiteral("5")}, "5"},
        {"cancel on a missing key asks again", nullptr, {std::nullopt, QStringLiteral("LASER")}, "LASER"},
        {"accent typed in small letters asks again", "1",
         {QStringLiteral("kalmero informática (m)"), QStringLiteral("KALMERO INFORMÁTICA (M)")},
         "KALMERO INFORMÁTICA (M)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto path = dir.path() / "QZTAVU.ini";
        test::WriteFile(path, std::string("[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n[RPS]\r\n") +
                                  (c.stored ? std::string("MODELO=") + c.stored + "\r\n" : ""));
        IniFile ini(path.string());
        test::ScriptedMessageBoxes boxes;
        for (const auto& a : c.answers) boxes.inputs.push_back(a);
        std::string modelo = "antes";

        ASSERT_TRUE(PerguntaModeloImpressao(&ini, &boxes, &modelo).ok());

        EXPECT_EQ(modelo, c.result);
        std::string raw = test::ReadFile(path);
        std::string expected_value;
        std::string bad;
        ASSERT_TRUE(Utf8ToCp1252(c.result, &expected_value, &bad));
        EXPECT_EQ(raw, "[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n[RPS]\r\nMODELO=" + expected_value + "\r\n");
        ASSERT_EQ(boxes.shown.size(), c.answers.size());
        for (const auto& shown : boxes.shown) {
            EXPECT_EQ(shown.kind, QStringLiteral("input"));
            EXPECT_EQ(shown.title, QString::fromUtf8(kTituloConfiguracao));
            EXPECT_EQ(shown.text, QString::fromUtf8(kPerguntaModelo));
            EXPECT_EQ(shown.initial, QString::fromUtf8(c.stored ? c.stored : ""));
        }
    }
}

TEST(ModelosImpressaoTest, FailedWriteIsReportedAndTheModelKept) {
    test::TempDir dir;
    IniFile ini((dir.path() / "nao-existe" / "QZTAVU.ini").string());
    test::ScriptedMessageBoxes boxes;
    boxes.inputs.push_back(QStringLiteral("2"));
    std::string modelo = "LASER";
    EXPECT_FALSE(PerguntaModeloImpressao(&ini, &boxes, &modelo).ok());
    EXPECT_EQ(modelo, "LASER");
}

}  // namespace
}  // namespace zv
