#include "dialogs/pesquisa/listas_codigos.h"

#include "data/util/cp1252.h"

namespace zv {

namespace {

// clang-format off
const std::vector<CodigoLista> kCstPisCofins = {
    {"01", "Operação Tributável com Alíquota Básica"},
    {"02", "Operação Tributável com Alíquota Diferenciada"},
    {"03", "Operação Tributável com Alíquota por Unidade de Medida de Produto"},
    {"04", "Operação Tributável Monofásica - Revenda a Alíquota Zero"},
    {"05", "Operação Tributável por Substituição Tributária"},
    {"06", "Operação Tributável a Alíquota Zero"},
    {"07", "Operação Isenta da Contribuição"},
    {"08", "Operação sem Incidência da Contribuição"},
    {"09", "Operação com Suspensão da Contribuição"},
    {"49", "Outras Operações de Saída"},
    {"50", "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {"51", "Operação com Direito a Crédito – Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno"},
    {"52", "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"},
    {"53", "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {"54", "Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {"55", "Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"},
    {"56", "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação"},
    {"60", "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {"61", "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno"},
    {"62", "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação"},
    {"63", "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {"64", "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {"65", "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"},
    {"66", "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação"},
    {"67", "Crédito Presumido - Outras Operações"},
    {"70", "Operação de Aquisição sem Direito a Crédito"},
    {"71", "Operação de Aquisição com Isenção"},
    {"72", "Operação de Aquisição com Suspensão"},
    {"73", "Operação de Aquisição a Alíquota Zero"},
    {"74", "Operação de Aquisição sem Incidência da Contribuição"},
    {"75", "Operação de Aquisição por Substituição Tributária"},
    {"98", "Outras Operações de Entrada"},
    {"99", "Outras Operações"},
};
// clang-format on

// clang-format off
const std::vector<CodigoLista> kTabela437 = {
    {"01", "Aquisição de bens para revenda"},
    {"02", "Aquisição de bens utilizados como insumo"},
    {"03", "Aquisição de serviços utilizados como insumo"},
    {"04", "Energia elétrica e térmica, inclusive sob a forma de vapor"},
    {"05", "Aluguéis de prédios"},
    {"06", "Aluguéis de máquinas e equipamentos"},
    {"07", "Armazenagem de mercadoria e frete na operação de venda"},
    {"08", "Contraprestações de arrendamento mercantil"},
    {"09", "Máquinas, equipamentos e outros bens incorporados ao ativo imobilizado (crédito sobre encargos de depreciação)."},
    {"10", "Máquinas, equipamentos e outros bens incorporados ao ativo imobilizado (crédito com base no valor de aquisição)."},
    {"11", "Amortização e Depreciação de edificações e benfeitorias em imóveis"},
    {"12", "Devolução de Vendas Sujeitas à Incidência Não-Cumulativa"},
    {"13", "Outras Operações com Direito a Crédito"},
    {"14", "Atividade de Transporte de Cargas – Subcontratação"},
    {"15", "Atividade Imobiliária – Custo Incorrido de Unidade Imobiliária"},
    {"16", "Atividade Imobiliária – Custo Orçado de unidade não concluída"},
    {"17", "Atividade de Prestação de Serviços de Limpeza, Conservação e Manutenção – vale-transporte, vale-refeição ou vale-alimentação, fardamento ou uniforme."},
    {"18", "Estoque de abertura de bens"},
};
// clang-format on

}  // namespace

const std::vector<CodigoLista>& ListaCstPisCofins() { return kCstPisCofins; }
const std::vector<CodigoLista>& ListaTabela437() { return kTabela437; }

std::unique_ptr<sql::ResultSet> ResultadoDaLista(const std::vector<CodigoLista>& lista) {
    std::vector<sql::ResultColumn> colunas(2);
    colunas[0].name = "CODIGO";
    colunas[0].type = sql::SqlType::kText;
    colunas[0].width = 2;
    colunas[1].name = "DESCRICAO";
    colunas[1].type = sql::SqlType::kText;
    colunas[1].width = 1000;
    std::vector<std::vector<sql::Cell>> linhas;
    linhas.reserve(lista.size());
    for (const CodigoLista& c : lista) {
        std::vector<sql::Cell> linha(2);
        linha[0].type = sql::SqlType::kText;
        linha[0].text = c.codigo;
        linha[1].type = sql::SqlType::kText;
        // Cells hold Windows-1252; every character of these texts has a
        // place there (the dashes "–" included).
        std::string ruim;
        Utf8ToCp1252(c.descricao, &linha[1].text, &ruim);
        linhas.push_back(std::move(linha));
    }
    return std::make_unique<sql::ResultSet>(std::move(colunas), std::move(linhas));
}

}  // namespace zv
