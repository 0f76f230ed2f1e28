// The dot-matrix printer's character table: the INI value, the ESC/P bytes
// that select it and the text in it, checked against the published code
// pages.
#include "printing/tabela_caracteres.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace zv {
namespace {

TEST(TabelaCaracteres, NamesFromTheIniFile) {
    struct {
        const char* valor;
        bool aceito;
        TabelaCaracteres tabela;
    } casos[] = {
        {"", true, TabelaCaracteres::kPc850},  // not set: PC850
        {"   ", true, TabelaCaracteres::kPc850},
        {"PC850", true, TabelaCaracteres::kPc850},
        {" pc860 ", true, TabelaCaracteres::kPc860},
        {"Pc437", true, TabelaCaracteres::kPc437},
        {"windows-1252", true, TabelaCaracteres::kWindows1252},
        {"CP850", false, {}},
        {"PC 850", false, {}},
        {"1252", false, {}},
        {"UTF-8", false, {}},
    };
    for (const auto& c : casos) {
        // Start from a table other than the expected one, so that a name
        // accepted but not stored shows.
        TabelaCaracteres t = c.tabela == TabelaCaracteres::kWindows1252 ? TabelaCaracteres::kPc850
                                                                        : TabelaCaracteres::kWindows1252;
        EXPECT_EQ(TabelaDesignada(c.valor, &t), c.aceito) << '"' << c.valor << '"';
        if (c.aceito) {
            EXPECT_EQ(t, c.tabela) << '"' << c.valor << '"';
        }
    }
}

TEST(TabelaCaracteres, SelectionBytes) {
    // ESC ( t 3 0 <table 1> <registered table, 2 bytes>; ESC t 1; ESC 6.
    EXPECT_EQ(SelecaoTabela(TabelaCaracteres::kPc850).toHex(' '),
              QByteArray("1b 28 74 03 00 01 03 00 1b 74 01 1b 36"));
    EXPECT_EQ(SelecaoTabela(TabelaCaracteres::kPc860).toHex(' '),
              QByteArray("1b 28 74 03 00 01 07 00 1b 74 01 1b 36"));
    // PC437 is table 1 of a printer in its factory state: no ESC ( t, which
    // older printers do not know.
    EXPECT_EQ(SelecaoTabela(TabelaCaracteres::kPc437).toHex(' '), QByteArray("1b 74 01 1b 36"));
    EXPECT_TRUE(SelecaoTabela(TabelaCaracteres::kWindows1252).isEmpty());
}

// The Portuguese letters, "ª" and "º" in each table; where PC437 lacks a
// letter it prints without its accent.
TEST(TabelaCaracteres, PortugueseLetters) {
    const QString letras = QString::fromUtf8("ÁÂÃÀÇÉÊÍÓÔÕÚÜáâãàçéêíóôõúüªº");
    struct {
        TabelaCaracteres tabela;
        const char* hex;
    } casos[] = {
        {TabelaCaracteres::kPc850, "B5 B6 C7 B7 80 90 D2 D6 E0 E2 E5 E9 9A A0 83 C6 85 87 82 88 A1 A2 93 E4 A3 81 A6 A7"},
        {TabelaCaracteres::kPc860, "86 8F 8E 91 80 90 89 8B 9F 8C 99 96 9A A0 83 84 85 87 82 88 A1 A2 93 94 A3 81 A6 A7"},
        {TabelaCaracteres::kPc437, "41 41 41 41 80 90 45 49 4F 4F 4F 55 9A A0 83 61 85 87 82 88 A1 A2 93 6F A3 81 A6 A7"},
        {TabelaCaracteres::kWindows1252,
         "C1 C2 C3 C0 C7 C9 CA CD D3 D4 D5 DA DC E1 E2 E3 E0 E7 E9 EA ED F3 F4 F5 FA FC AA BA"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CodificaTabela(letras, c.tabela), QByteArray::fromHex(c.hex)) << c.hex;
    }
}

// What stands in for a character the table lacks, and for controls: always
// one byte per character, so the columns of the form do not move.
TEST(TabelaCaracteres, CharactersTheTableLacksAndControls) {
    struct {
        const char* texto;  // UTF-8
        TabelaCaracteres tabela;
        QByteArray esperado;
    } casos[] = {
        {"SÃO JOÃO", TabelaCaracteres::kPc437, "SAO JOAO"},
        {"Ŕua Ŝete", TabelaCaracteres::kPc850, "Rua Sete"},         // letter without its mark
        {"Ōtávio", TabelaCaracteres::kPc437, "Ot\xA0vio"},          // Ō -> O, á kept
        {"“aspas” ‘x’ – — …", TabelaCaracteres::kPc850, "\"aspas\" 'x' - - ."},
        {"“aspas”", TabelaCaracteres::kWindows1252, "\x93" "aspas\x94"},  // Windows-1252 has them
        {"R$ 5 €", TabelaCaracteres::kPc850, "R$ 5 ?"},
        {"R$ 5 €", TabelaCaracteres::kWindows1252, "R$ 5 \x80"},
        {"≠", TabelaCaracteres::kPc860, "?"},
        {"±", TabelaCaracteres::kPc860, "\xF1"},                   // PC860 has it
        {"a\x1B@b\tc\x7F" "d", TabelaCaracteres::kPc850, "a @b c d"},  // ESC @ would reset the printer
        {"a\xC2\xA0" "b\xC2\x85" "c", TabelaCaracteres::kWindows1252, "a b c"},  // no-break space, C1 control
        {"x\xF0\x9F\x98\x80y", TabelaCaracteres::kPc850, "x??y"},  // outside the BMP: two code units
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const QByteArray bytes = CodificaTabela(texto, c.tabela);
        EXPECT_EQ(bytes, c.esperado) << c.texto << " -> " << bytes.toHex(' ').toStdString();
        EXPECT_EQ(bytes.size(), texto.size()) << c.texto;
    }
}

}  // namespace
}  // namespace zv
