#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <limits>
#include <memory>

#include "printing/eEstenso.h"
#include "printing/extenso.h"
#include "tests/printing/qstring_print.h"

namespace zv {
namespace {

struct Caso {
    double valor;
    const char* texto;
};

// The printing window's configuration: REAL / REAIS, upper case.
const Caso kCasos[] = {
    {0.00, "ZERO REAIS"},
    {0.01, "UM CENTAVO DE REAL"},
    {0.50, "CINQUENTA CENTAVOS DE REAL"},
    {1.00, "UM REAL"},
    {1.01, "UM REAL E UM CENTAVO"},
    {1.50, "UM REAL E CINQUENTA CENTAVOS"},
    {21.00, "VINTE E UM REAIS"},
    {100.00, "CEM REAIS"},
    {110.00, "CENTO E DEZ REAIS"},
    {200.00, "DUZENTOS REAIS"},
    {1500.00, "UM MIL E QUINHENTOS REAIS"},
    {2345.67, "DOIS MIL E TREZENTOS E QUARENTA E CINCO REAIS E SESSENTA E SETE CENTAVOS"},
    {100100.00, "CEM MIL E CEM REAIS"},
    {1000000.00, "UM MILHÃO DE REAIS"},
    {1001000.00, "UM MILHÃO, UM MIL REAIS"},
    {1000005.00, "UM MILHÃO E CINCO REAIS"},
    {2000000.00, "DOIS MILHÕES REAIS"},
    {10000000.00, "DEZ MILHÕES DE REAIS"},
    {20000000.00, "VINTE MILHÕES REAIS"},
    {100000000.00, "CEM MILHÕES DE REAIS"},
    {1234567.89,
     "UM MILHÃO, DUZENTOS E TRINTA E QUATRO MIL E QUINHENTOS E SESSENTA E SETE REAIS E "
     "OITENTA E NOVE CENTAVOS"},
    {1000000000.00, "UM BILHÃO DE REAIS"},
    {2001000019.00, "DOIS BILHÕES, UM MILHÃO E DEZENOVE REAIS"},
    {2147483647.00,
     "DOIS BILHÕES, CENTO E QUARENTA E SETE MILHÕES, QUATROCENTOS E OITENTA E TRES MIL E "
     "SEISCENTOS E QUARENTA E SETE REAIS"},
    {999999999999.99,
     "NOVECENTOS E NOVENTA E NOVE BILHÕES, NOVECENTOS E NOVENTA E NOVE MILHÕES, NOVECENTOS E "
     "NOVENTA E NOVE MIL E NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
    {14.00, "CATORZE REAIS"},
    {117.13, "CENTO E DEZESSETE REAIS E TREZE CENTAVOS"},
    // Sub-cent amounts are rounded first and everything follows the rounded
    // amount: no "UM" without its currency, no empty text.
    {0.999, "UM REAL"},
    {1.995, "DOIS REAIS"},
    {0.001, "ZERO REAIS"},
};

TEST(ValorPorExtensoTest, TableOfAmounts) {
    TValorPorExtenso extenso;
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.valor);
        ASSERT_TRUE(extenso.SetValor(c.valor).ok());
        EXPECT_EQ(extenso.Texto(), QString::fromUtf8(c.texto));
        // The plain function gives the same text in lower case.
        std::int64_t centavos = -1;
        ASSERT_TRUE(CentavosDoValor(c.valor, &centavos).ok());
        EXPECT_EQ(ExtensoDeCentavos(centavos, "REAL", "REAIS", ttMinuscula),
                  QString::fromUtf8(c.texto).toLower());
    }
}

TEST(ValorPorExtensoTest, LowerCaseIncludesAccentsAndCurrency) {
    TValorPorExtenso extenso;
    extenso.SetTipoDoTexto(ttMinuscula);
    ASSERT_TRUE(extenso.SetValor(1234.50).ok());
    EXPECT_EQ(extenso.Texto(),
              QString("um mil e duzentos e trinta e quatro reais e cinquenta centavos"));
    ASSERT_TRUE(extenso.SetValor(2000000).ok());
    EXPECT_EQ(extenso.Texto(), QString::fromUtf8("dois milhões reais"));
    extenso.SetTipoDoTexto(ttMaiuscula);
    EXPECT_EQ(extenso.Texto(), QString::fromUtf8("DOIS MILHÕES REAIS"));
}

TEST(ValorPorExtensoTest, DefaultsAtConstruction) {
    QObject owner;
    auto* extenso = new TValorPorExtenso(&owner);
    EXPECT_EQ(extenso->Valor(), 0.0);
    EXPECT_EQ(extenso->MoedaNoSingular(), QString("REAL"));
    EXPECT_EQ(extenso->MoedaNoPlural(), QString("REAIS"));
    EXPECT_EQ(extenso->TipoDoTexto(), ttMaiuscula);
    EXPECT_EQ(extenso->LabelAssociado(), nullptr);
    EXPECT_EQ(extenso->Texto(), QString("ZERO REAIS"));
}

TEST(ValorPorExtensoTest, RefusedAmountsKeepTheState) {
    struct Recusa {
        double valor;
        const char* mensagem;
    };
    const Recusa recusas[] = {
        {-0.01, "O valor deve ser sempre maior ou igual a 0,00"},
        {-1000, "O valor deve ser sempre maior ou igual a 0,00"},
        {std::nan(""), "O valor deve ser um número"},
        {1e12, "O valor deve ser menor que 1.000.000.000.000,00"},
        {std::numeric_limits<double>::infinity(),
         "O valor deve ser menor que 1.000.000.000.000,00"},
    };
    TValorPorExtenso extenso;
    QLabel label;
    extenso.SetLabelAssociado(&label);
    ASSERT_TRUE(extenso.SetValor(21).ok());
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.valor);
        Status s = extenso.SetValor(r.valor);
        EXPECT_TRUE(s.IsInvalidArgument());
        EXPECT_EQ(s.message(), r.mensagem);
        EXPECT_EQ(extenso.Valor(), 21.0);
        EXPECT_EQ(extenso.Texto(), QString("VINTE E UM REAIS"));
        EXPECT_EQ(label.text(), QString("VINTE E UM REAIS"));
    }
}

TEST(ValorPorExtensoTest, CurrencyNamesComparedWithoutCase) {
    TValorPorExtenso extenso;
    ASSERT_TRUE(extenso.SetValor(1).ok());
    extenso.SetMoedaNoSingular("real");
    EXPECT_EQ(extenso.MoedaNoSingular(), QString("REAL"));
    extenso.SetMoedaNoPlural("Reais");
    EXPECT_EQ(extenso.MoedaNoPlural(), QString("REAIS"));

    extenso.SetMoedaNoSingular("Dólar");
    EXPECT_EQ(extenso.Texto(), QString::fromUtf8("UM DÓLAR"));
    extenso.SetMoedaNoPlural("dólares");
    ASSERT_TRUE(extenso.SetValor(0).ok());
    EXPECT_EQ(extenso.Texto(), QString::fromUtf8("ZERO DÓLARES"));
}

TEST(ValorPorExtensoTest, LabelFollowsEffectiveChangesOnly) {
    TValorPorExtenso extenso;
    QLabel label("antes");
    ASSERT_TRUE(extenso.SetValor(100).ok());
    EXPECT_EQ(label.text(), QString("antes"));  // not associated yet

    extenso.SetLabelAssociado(&label);
    EXPECT_EQ(label.text(), QString("CEM REAIS"));

    // No-change setters leave a label that someone else changed untouched.
    label.setText("mexido");
    ASSERT_TRUE(extenso.SetValor(100).ok());
    extenso.SetMoedaNoSingular("Real");
    extenso.SetMoedaNoPlural("reais");
    extenso.SetTipoDoTexto(ttMaiuscula);
    extenso.SetLabelAssociado(&label);
    EXPECT_EQ(label.text(), QString("mexido"));

    // Effective changes push the text.
    extenso.SetTipoDoTexto(ttMinuscula);
    EXPECT_EQ(label.text(), QString("cem reais"));
    ASSERT_TRUE(extenso.SetValor(200).ok());
    EXPECT_EQ(label.text(), QString("duzentos reais"));
    extenso.SetMoedaNoPlural("PESOS");
    EXPECT_EQ(label.text(), QString("duzentos pesos"));

    extenso.SetLabelAssociado(nullptr);
    ASSERT_TRUE(extenso.SetValor(1).ok());
    EXPECT_EQ(label.text(), QString("duzentos pesos"));
}

TEST(ValorPorExtensoTest, DestroyedLabelIsForgotten) {
    TValorPorExtenso extenso;
    auto label = std::make_unique<QLabel>();
    extenso.SetLabelAssociado(label.get());
    EXPECT_EQ(extenso.LabelAssociado(), label.get());
    label.reset();
    EXPECT_EQ(extenso.LabelAssociado(), nullptr);
    EXPECT_TRUE(extenso.SetValor(5).ok());  // must not touch the dead label
    EXPECT_EQ(extenso.Texto(), QString("CINCO REAIS"));
}

TEST(ValorPorExtensoTest, GroupWords) {
    const struct {
        int v;
        const char* texto;
    } grupos[] = {{0, ""},         {10, "DEZ"},         {19, "DEZENOVE"},
                  {20, "VINTE"},   {99, "NOVENTA E NOVE"}, {100, "CEM"},
                  {101, "CENTO E UM"}, {300, "TREZENTOS"}, {999, "NOVECENTOS E NOVENTA E NOVE"}};
    for (const auto& g : grupos) EXPECT_EQ(ExtensoGrupo(g.v), QString(g.texto)) << g.v;
}

}  // namespace
}  // namespace zv
