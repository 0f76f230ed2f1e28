// The presets catalogue and its statements: each preset's caption, tag,
// key, columns and focus, the statement a tag gives with and without a
// filter, and the presets run on the fixture company where their tables
// exist there.
#include "dialogs/pesquisa/catalogo_pesquisa.h"

#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "data/sql/query.h"
#include "dialogs/pesquisa/instrucao_pesquisa.h"
#include "dialogs/pesquisa/pesquisa_geral.h"
#include "tests/testutil.h"

namespace zv {
namespace {

struct PresetEsperado {
    const char* nome;
    const char* titulo;
    const char* tag;  // upper case
    const char* chave;
    int foco;
    bool repassa;
    const char* campos;  // bound names joined by ";"
    int largura_total;
    const char* titulo_foco;  // caption of the focused column
};

// clang-format off
const PresetEsperado kEsperados[] = {
    {"ATEND_FUNCIONARIO", "Pesquisa de Colaboradores", "ATEND_FUNCIONARIO", "codigo", 1, false, "codigo;nome;Cidade;Funcao;Status", 820, "Nome"},
    {"C450", "Pesquisa de Informação Complementar", "SIT450", "CODT_450", 1, false, "CODT_450;DESCRICAO", 690, "Descricao"},
    {"C460", "Pesquisa de Observação do lançamento Fiscal", "SIT460", "CODT_460", 1, false, "CODT_460;DESCRICAO", 690, "Descricao"},
    {"CEDENTE", "Pesquisa de Cedente", "CEDENTE", "CODIGO", 1, false, "Codigo;CED_NOME;CED_CODIGO;CED_DIGITO;Ban_codigo;BAN_NOME;AGE_CODIGO;AGE_NOME", 650, "Nome"},
    {"CIAP", "Pesquisa Ativo Imobilizado", "CIAPCAD", "COD_CIAP", 1, false, "cod_ciap;descricao;COD_CTA", 900, "Descrição do Ativo Imobilizado"},
    {"Cliente", "Pesquisa de Clientes", "CLIENTES", "CODIGO_CLI", 2, false, "CODIGO_CLI;STATUS_CLI;Nome_CLI;FANT_CLI;CIDADE_CLI;BAIRRO_CLI;end_CLI;nro_CLI;CEP_CLI;ESTADO_CLI;Fone_CLI;CPF_CLI;CGC_CLI;insest_CLI;email", 1560, "Nome"},
    {"COBRANCANOSSONUMERO", "Pesquisa de Boletos pelo Nosso Número", "COBRANCA", "NOSSO_NUME", 1, false, "NOSSO_NUME;NUM_DUP;CODCLI_DUP;NOME_CLI;VALOR_DUP;DATA_DUP;VENC_DUP", 650, "Número Duplicata"},
    {"CondicaoPagamento", "Pesquisa de Condição de Pagamento", "SIESTCPG", "Codigo_CPG", 2, false, "Codigo_CPG;STATUS;nome_CPG;FIXO_CPG;parc_cpg;diaf_cpg;dia1_CPG;dia2_CPG;dia3_CPG;dia4_CPG", 530, "Nome"},
    {"CSTPisCof", "Pesquisa de CST PIS COFINS", "TABCSTPC", "codigo", 1, false, "codigo;descricao", 700, "Descrição"},
    {"CTContas", "Pesquisa Plano de Contas", "CTCONTAS", "CODIGO_CT", 1, false, "CODIGO_CT;DESC_CT", 700, "Descrição Plano de Contas"},
    {"CTFilial", "Pesquisa Filial", "CTFILIAL", "CODIGO_FIL", 1, false, "codigo_fil;nome_fil", 600, "Nome Filial"},
    {"CTHISTOR", "Pesquisa Histórico Contábeis", "CTHISTOR", "CODIGO_HIS", 1, false, "codigo_his;desc_his", 620, "Descrição Histórico"},
    {"CTLANCAM", "Pesquisa Lançamentos Contábeis", "CTLANCAM", "CODIGO_LC", 0, false, "codigo_lc;data_lc;credito_lc;debito_lc", 520, "Código Lançamento"},
    {"CTTPLAN", "Pesquisa Tipo de Lançamentos Contábeis", "CTTPLAN", "CODIGO_LAN", 1, false, "codigo_lan;desc_lan", 700, "Descrição Lançamento"},
    {"Fornecedor", "Pesquisa de Fornecedores", "FORNECED", "Codigo_FOR", 2, false, "Codigo_For;nome_for;CIDADE_FOR;end_FOR;nro_FOR;BAIRRO_FOR;CEP_FOR;ESTADO_FOR;Fone_FOR;CPF_FOR;CGC_FOR;insest_FOR;email", 1530, "Cidade"},
    {"GropoEmpresa", "Pesquisa de Grupos de Empresas", "SIGRUEMP", "Codigo_emp", 1, false, "Codigo_emp;DESC_EMP;Desconto", 600, "Descrição"},
    {"GropoProdutos", "Pesquisa de Grupos de Produtos", "SIGRUPO", "Codigo_GRU", 1, false, "Codigo_GRU;DESC_GRU", 650, "Descrição"},
    {"Item", "Pesquisa de Tipo de Itens", "ITEM", "coditem", 2, true, "coditem;STATUS_ITM;DESCRICAO;UNIDADE;CDTRIBI;CODTRIBUT;DESCNUM;GRUPO;desc_gru;SALATUAL;Vendanorm;Cod_NCM", 1200, "Nome"},
    {"LFCODCFO", "Pesquisa de CFOP", "LFCODCFO", "CODIGO_CFS", 1, true, "CODIGO_CFS;DESCR_CFS", 600, "Descrição"},
    {"OP_CADPNEU", "Pesquisa de Pneus Cadastrados", "OP_CADPNEU", "COD_PNEU", 1, false, "COD_PNEU;NUMPNEU", 280, "Nº Pneu"},
    {"OP_DESENHO", "Pesquisa de Desenho Chão de Fábrica", "OP_DESENHO", "COD_DESENHO", 1, false, "COD_DESENHO;DESC_DESENHO;desc_borra", 380, "Descrição"},
    {"OP_FABRICANTE", "Pesquisa de Fabricante Chão de Fábrica", "OP_FABRICANTE", "COD_FABRIC", 1, false, "COD_FABRIC;NOME_FABRIC", 280, "Nome"},
    {"OP_FORNECEDMP", "Pesquisa de Fornecedor MP", "OP_FORNECEDMP", "COD_FORNECEDMP", 1, false, "COD_FORNECEDMP;DESCRICAO", 280, "Descrição"},
    {"OP_MEDIDA", "Pesquisa de Medida Chão de Fábrica", "OP_MEDIDA", "COD_MEDIDA", 1, false, "COD_MEDIDA;DESC_MEDIDA;NUMARO;PERIMPNEU;DESC_TP", 580, "Descrição"},
    {"OP_MODELO", "Pesquisa de Modelos Chão de Fábrica", "OP_MODELO", "COD_MODELO", 1, false, "COD_MODELO;DESC_MODELO;NOME_FABRIC", 460, "Descrição"},
    {"OP_OPERACAO", "Pesquisa de Operação", "OP_CADOPERACAO", "COD_OPERACAO", 1, false, "COD_OPERACAO;DESCRICAO", 280, "Descrição"},
    {"OP_PROCESSO", "Pesquisa de Processos Chão de Fábrica", "OP_PROCESSO", "COD_PROCESSO", 1, false, "COD_PROCESSO;DESC_PROCESSO", 280, "Descrição"},
    {"OP_TPBORRA", "Pesquisa de Tipo de Borracha Chão de Fábrica", "OP_TPBORRA", "COD_BORRA", 1, false, "COD_BORRA;DESC_BORRA", 280, "Descrição"},
    {"OP_TPPNEU", "Pesquisa de Tipo de Pneu Chão de Fábrica", "OP_TPPNEU", "COD_TP", 1, false, "COD_TP;DESC_TP", 280, "Descrição"},
    {"SIBANCOS", "Pesquisa Bancos", "SIBANCOS", "COD_BANCO", 1, false, "COD_BANCO;DESC_BANC", 390, "Nome do Banco"},
    {"SICADTP", "Pesquisa de Tabela de preço", "SICADTP", "CODIGO_TP", 1, true, "CODIGO_TP;nome_tp", 600, "Nome Tabela"},
    {"SICEP", "Pesquisa de CEP", "SICEP", "COCEP", 1, true, "COCEP;COMUNICIPI;NOMUNICIPI;ESTADO", 700, "Código Município"},
    {"SIESTEST", "Pesquisa de Estados", "SIESTEST", "CODIGO_EST", 2, false, "CODIGO_EST;UF_EST;NOME_EST;ALIQ_EST;ALIQ_IPI", 450, "Estado"},
    {"SIESTOBS", "Pesquisa Observação Padrão", "SIESTOBS", "codigo_obs", 1, false, "codigo_obs;desc_obs;obs_fisco", 660, "Descrição"},
    {"Siestpro", "Pesquisa de Gerencia\\Promotor", "SIESTPRO", "Codigo_pro", 1, false, "Codigo_pro;nome_pro;cidade_pro;fone_pro", 1000, "Nome"},
    {"SIESTUNI", "Pesquisa de Unidade de Medida", "SIESTUNI", "CODIGO_UNI", 1, true, "CODIGO_UNI;NOME_UNI;FRAC_UNI", 450, "Descrição"},
    {"SIFICMED", "Pesquisa de Medida de Pneus", "SIFICMED", "Codigo_med", 1, false, "codigo_med;nome_med", 400, "Descrição"},
    {"SIFICPRO", "Pesquisa de Processo de Recape", "SIFICPRO", "CODIGO_PRO", 1, false, "CODIGO_PRO;NOME_PRO", 700, "Descricão"},
    {"SINF", "Pesquisa de Nota Fiscal Emissão Propria", "SINF", "codigo_nf;serie_nf", 1, false, "NF_CAN;codigo_nf;serie_nf;MENSAGEM;DATA_NF;dt_sai;CODIGO_CLI;NOME_CLI;CIDADE_CLI;ESTADO_CLI;VRTOTAL_NF;NATOPER_NF;DESC_TM;PLACA_nf", 1005, "Código"},
    {"SINFENT2", "Pesquisa de Nota Fiscal Emissão Terceiros", "SINFENT2", "CODIGO_NF", 1, false, "CODIGO_NF;NUMERO_NF;serie_nf;MODELO_ENT;DATA_NF;DT_ENT_NF;CODIGO_FOR;NOME_FOR;CIDADE_FOR;ESTADO_FOR;VRTOT_NF;CODIGO_TM;DESC_TM", 945, "Código NF"},
    {"SINFSERV", "Pesquisa de Nota Fiscal Serviço", "SINFSERV", "codigo_nf;serie_nfs", 1, false, "NF_CAN;codigo_nf;serie_nfs;DATA_NF;dt_sai;CODIGO_CLI;NOME_CLI;CIDADE_CLI;ESTADO_CLI;VRTOTAL_NF;NATOPER_NF;DESC_TM", 865, "Código"},
    {"SIPIVENDA", "Pesquisa de DAV (Documento Auxiliar de Venda)", "SIPVENDA", "codigo_pve", 1, false, "dav_can;codigo_pve;DATA_pve;CDCLI_PVE;NOME_CLI;CIDADE_CLI;ESTADO_CLI;total;COD_TM_PVE;DESC_TM", 745, "Código"},
    {"SIRBDOC", "Pesquisa de Documentos", "SIRBDOC", "CODIGO_DOC", 1, false, "Codigo_DOC;DESC_DOC;CEDENTE", 300, "Descrição Documento"},
    {"SITPDOC", "Pesquisa de Tipo de Baixa", "SITPDOC", "CODIGO_TDC", 1, false, "CODIGO_TDC;desc_tdc;STATUS_TDC;TP_LC_CT", 350, "Descrição Tipo de Baixa"},
    {"TABAJUST", "Pesquisa Código de Ajustes", "TABAJUST", "COD_AJUST", 1, false, "COD_AJUST;DESC_AJUST;ANEXO;VAL_AJUST", 800, "Descrição do Ajuste"},
    {"TipoMov", "Pesquisa de Tipo de Movimento", "TIPOMOV", "Codigo_tm", 1, true, "ATIVO_TM;Codigo_TM;DESC_TM;sinal_tm;cod_cfo_tm;Soma_fat;tp_preco;COD_PIS;COD_cofins;CST_IPI", 570, "Código"},
    {"Transportador", "Pesquisa de Transportadores", "SIESTTRA", "CODIGO_TRA", 1, false, "CODIGO_TRA;ST;nome_tra;placa_tra;plaUF_tra;CIDADE_tra;BAIRRO_tra;end_tra;CEP_tra;ESTADO_tra;Fone_tra;email", 1130, "ST"},
    {"UCTABUSERS", "Pesquisa de Usuarios", "UCTABUSERS", "UCIDUSER", 1, false, "UCIDUSER;UCUSERNAME;UCLOGIN;UCEMAIL", 700, "Nome User"},
    {"Vendedor", "Pesquisa de Vendedores", "VENDEDOR", "Codigo_ven", 1, false, "Codigo_VEN;ST;nome_VEN;COMISSAO;CIDADE_VEN;BAIRRO_VEN;end_VEN;CEP_VEN;ESTADO_VEN;Fone_VEN;email", 1050, "ST"},
};
// clang-format on

std::string Campos(const PresetPesquisa& p) {
    std::string s;
    for (const CampoPesquisa& c : p.campos) s += (s.empty() ? "" : ";") + std::string(c.campo);
    return s;
}

TEST(CatalogoPesquisa, EveryPresetAsCatalogued) {
    ASSERT_EQ(CatalogoPesquisa().size(), std::size(kEsperados));
    for (const PresetEsperado& e : kEsperados) {
        SCOPED_TRACE(e.nome);
        const PresetPesquisa* p = PresetPesquisaPorNome(e.nome);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->titulo, e.titulo);
        EXPECT_EQ(TagMaiuscula(p->tag), e.tag);
        EXPECT_STREQ(p->chave, e.chave);
        EXPECT_EQ(p->foco, e.foco);
        EXPECT_EQ(p->repassaCarregado, e.repassa);
        EXPECT_EQ(Campos(*p), e.campos);
        int total = 0;
        for (const CampoPesquisa& c : p->campos) {
            total += c.largura;
            EXPECT_STRNE(c.titulo, "") << c.campo;
        }
        EXPECT_EQ(total, e.largura_total);
        ASSERT_LT(static_cast<size_t>(p->foco), p->campos.size());
        EXPECT_STREQ(p->campos[static_cast<size_t>(p->foco)].titulo, e.titulo_foco);
    }
}

TEST(CatalogoPesquisa, CaptionsOfTheirOwnWhereAnotherPresetsWereRepeated) {
    struct Caso {
        const char* preset;
        const char* campo;
        const char* alheio;  // the other preset's caption it must not carry
    };
    const Caso casos[] = {{"CTFilial", "nome_fil", "Descrição Histórico"},
                          {"TABAJUST", "DESC_AJUST", "Descrição do Ativo Imobilizado"},
                          {"SITPDOC", "desc_tdc", "Número Duplicata"}};
    for (const Caso& c : casos) {
        const PresetPesquisa* p = PresetPesquisaPorNome(c.preset);
        ASSERT_NE(p, nullptr);
        for (const CampoPesquisa& campo : p->campos)
            if (std::string(campo.campo) == c.campo) {
                EXPECT_STRNE(campo.titulo, c.alheio) << c.preset;
            }
    }
}

TEST(CatalogoPesquisa, UnknownNameHasNoPreset) {
    EXPECT_EQ(PresetPesquisaPorNome("cliente"), nullptr);  // exact spelling
    EXPECT_EQ(PresetPesquisaPorNome(""), nullptr);
}

// Statement of each tag for a given filter.
TEST(InstrucaoPesquisa, StatementPerTagWithAndWithoutFilter) {
    struct Caso {
        const char* tag;
        const char* filtro;
        const char* esperada;  // whole text, or its start when `prefixo`
        bool prefixo;
    };
    const Caso casos[] = {
        {"CLIENTES", "", " SELECT * FROM CLIENTES", false},
        {"CLIENTES", "STATUS_CLI<>'I'", " SELECT * FROM CLIENTES\n where STATUS_CLI<>'I'", false},
        {"ciapcad", "", " SELECT * FROM CIAPCAD", false},
        {"cthistor", "", " SELECT * FROM CTHISTOR", false},
        {"ctlancam", "", " SELECT * FROM CTLANCAM", false},
        {"cttplan", "", " SELECT * FROM CTTPLAN", false},
        {"forneced", "", " SELECT * FROM FORNECED", false},
        {"sificmed", "", " SELECT * FROM SIFICMED", false},
        {"tipomov", "ATIVO_TM='S'", " SELECT * FROM TIPOMOV\n where ATIVO_TM='S'", false},
        {"ITEM", "", " SELECT * FROM ITEM INNER JOIN SIGRUPO ON CODIGO_GRU=GRUPO ", false},
        {"item", "GRUPO='00001'",
         " SELECT * FROM ITEM INNER JOIN SIGRUPO ON CODIGO_GRU=GRUPO \n where GRUPO='00001'",
         false},
        {"SINF", "", "SELECT S.CODIGO_NF,S.SERIE_NF,", true},
        {"SINFENT2", "", "SELECT S.CODIGO_NF,NUMERO_NF,", true},
        {"SINFSERV", "", "SELECT S.CODIGO_NF, S.SERIE_NF, S.SERIE_NFS, S.NF_CAN, S.NATOPER_NF,",
         true},
        {"COBRANCA", "", "SELECT NUM_DUP, CODCLI_DUP,", true},
    };
    for (const Caso& c : casos) {
        const std::string sql = InstrucaoPesquisa(c.tag, c.filtro);
        if (c.prefixo)
            EXPECT_EQ(sql.rfind(c.esperada, 0), 0u) << c.tag << ": " << sql;
        else
            EXPECT_EQ(sql, c.esperada) << c.tag;
    }
}

TEST(InstrucaoPesquisa, SipvendaTakesTheFilterAloneAfterItsWhere) {
    const std::string base = InstrucaoDaTag("sipvenda");
    EXPECT_EQ(base.substr(base.size() - 9), "where 1=1");
    EXPECT_EQ(InstrucaoPesquisa("sipvenda", " AND DAV_CAN<>'S'"), base + "\n AND DAV_CAN<>'S'");
    EXPECT_EQ(InstrucaoPesquisa("SIPVENDA", ""), base);
}

TEST(InstrucaoPesquisa, SinfentWithoutZeroTotals) {
    EXPECT_EQ(FiltroSemConhecimentos(""), " vrtot_NF<>0 ");
    EXPECT_EQ(FiltroSemConhecimentos("CODIGO_TM='0001'"), "CODIGO_TM='0001' AND vrtot_NF<>0 ");
    const std::string base = InstrucaoDaTag("SINFENT2");
    EXPECT_EQ(InstrucaoPesquisa("SINFENT2", FiltroSemConhecimentos("")),
              base + "\n where  vrtot_NF<>0 ");
    EXPECT_EQ(InstrucaoPesquisa("SINFENT2", FiltroSemConhecimentos("X=1")),
              base + "\n where X=1 AND vrtot_NF<>0 ");
}

TEST(InstrucaoPesquisa, KeyColumnsJoinedWithDash) {
    struct Caso {
        const char* campos;
        std::vector<std::string> valores;
        const char* esperada;
    };
    const Caso casos[] = {
        {"codigo_nf", {"000123"}, "000123"},
        {"codigo_nf;serie_nf", {"000123", "1"}, "000123-1"},
        {"a;b", {"", "7"}, "7"},
        {"a;b;c", {"A", "", "C"}, "A--C"},
        {"a;b", {"", ""}, ""},
        {"a;b", {"X", ""}, "X-"},
    };
    for (const Caso& c : casos) {
        size_t i = 0;
        std::vector<std::string> pedidas;
        std::string chave = "antes";
        ASSERT_TRUE(JuntaChave(
                        c.campos,
                        [&](const std::string& coluna, std::string* v) {
                            pedidas.push_back(coluna);
                            *v = c.valores[i++];
                            return Status::OK();
                        },
                        &chave)
                        .ok());
        EXPECT_EQ(chave, c.esperada) << c.campos;
        EXPECT_EQ(pedidas.size(), c.valores.size()) << c.campos;
    }
    std::string chave = "antes";
    const Status s = JuntaChave(
        "a;nada",
        [](const std::string& coluna, std::string* v) {
            if (coluna == "nada") return Status::NotFound("Coluna desconhecida: nada");
            *v = "1";
            return Status::OK();
        },
        &chave);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(chave, "antes");
}

// The presets whose tables the fixture company has: every grid column
// finds its result column (any case), and the key of a confirmed row reads.
TEST(CatalogoPesquisa, PresetsRunOnTheFixtureCompany) {
    struct Caso {
        const char* preset;
        size_t linhas;                 // live rows the statement gives
        std::set<std::string> vazias;  // grid columns the fixture's table lacks
    };
    const Caso casos[] = {
        {"Cliente", 12, {}},
        {"Vendedor", 3, {}},
        {"CondicaoPagamento", 3, {}},
        {"TipoMov", 3, {}},
        {"Transportador", 2, {"email"}},
        {"Item", 8, {}},
        {"SINFSERV", 14, {}},
        {"COBRANCANOSSONUMERO", 10, {}},
    };
    const std::string pasta = test::FixtureDir().string();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preset);
        const PresetPesquisa* p = PresetPesquisaPorNome(c.preset);
        ASSERT_NE(p, nullptr);
        sql::Query q(pasta);
        PesquisaGeral pesquisa;
        const Status s = pesquisa.AplicaPreset(*p, false, &q, "");
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(q.sql(), InstrucaoDaTag(p->tag));
        EXPECT_EQ(pesquisa.QuantidadeLinhas(), c.linhas);
        EXPECT_EQ(pesquisa.LinhaAtual(), static_cast<long>(c.linhas) - 1);  // on the last row
        for (const CampoPesquisa& campo : p->campos) {
            const bool presente = pesquisa.Resultado()->ColumnIndex(campo.campo) >= 0;
            EXPECT_EQ(presente, c.vazias.count(campo.campo) == 0) << campo.campo;
        }
        if (c.linhas == 0) continue;
        pesquisa.Confirma = true;
        std::string chave;
        const Status k = pesquisa.RetornaChavePesquisa(&chave);
        ASSERT_TRUE(k.ok()) << k.message();
        EXPECT_FALSE(chave.empty());
    }
}

TEST(CatalogoPesquisa, SinfservKeyIsNumberAndServiceSeries) {
    sql::Query q(test::FixtureDir().string());
    PesquisaGeral pesquisa;
    ASSERT_TRUE(
        pesquisa.AplicaPreset(*PresetPesquisaPorNome("SINFSERV"), false, &q, "S.NO_REG = 1").ok());
    ASSERT_EQ(pesquisa.QuantidadeLinhas(), 1u);
    std::string numero, serie;
    ASSERT_TRUE(pesquisa.Resultado()->AsText("CODIGO_NF", &numero).ok());
    ASSERT_TRUE(pesquisa.Resultado()->AsText("SERIE_NFS", &serie).ok());
    pesquisa.Confirma = true;
    std::string chave;
    ASSERT_TRUE(pesquisa.RetornaChavePesquisa(&chave).ok());
    EXPECT_EQ(chave, serie.empty() ? numero + "-" : numero + "-" + serie);
}

}  // namespace
}  // namespace zv
