#include "tools/demo/vocabulary.h"

#include "data/util/cp1252.h"

namespace zv::vocab {

const std::vector<City> kCities = {
    {"CONTAGEM", "MG", "31", 32040},
    {"BELO HORIZONTE", "MG", "31", 30140},
    {"BETIM", "MG", "31", 32600},
    {"SETE LAGOAS", "MG", "31", 35700},
    {"DIVINÓPOLIS", "MG", "37", 35500},
    {"ITAÚNA", "MG", "37", 35680},
    {"PARÁ DE MINAS", "MG", "37", 35660},
    {"UBERLÂNDIA", "MG", "34", 38400},
    {"UBERABA", "MG", "34", 38010},
    {"JUIZ DE FORA", "MG", "32", 36010},
    {"SÃO JOÃO DEL REI", "MG", "32", 36300},
    {"MONTES CLAROS", "MG", "38", 39400},
    {"IPATINGA", "MG", "31", 35160},
    {"GOVERNADOR VALADARES", "MG", "33", 35010},
    {"POÇOS DE CALDAS", "MG", "35", 37701},
    {"ITABIRA", "MG", "31", 35900},
    {"CONSELHEIRO LAFAIETE", "MG", "31", 36400},
    {"SANTA LUZIA", "MG", "31", 33010},
    {"NOVA LIMA", "MG", "31", 34000},
    {"SÃO PAULO", "SP", "11", 3100},
    {"CAMPINAS", "SP", "19", 13010},
    {"RIBEIRÃO PRETO", "SP", "16", 14010},
    {"SÃO JOSÉ DOS CAMPOS", "SP", "12", 12210},
    {"RIO DE JANEIRO", "RJ", "21", 20040},
    {"VOLTA REDONDA", "RJ", "24", 27210},
    {"GOIÂNIA", "GO", "62", 74000},
    {"VITÓRIA", "ES", "27", 29010},
    {"VITÓRIA DA CONQUISTA", "BA", "77", 45000},
    {"MARINGÁ", "PR", "44", 87010},
    {"BRASÍLIA", "DF", "61", 70040},
};

const std::vector<TyreSize> kTyreSizes = {
    {"275/80 R22.5", 555, 385}, {"295/80 R22.5", 600, 410}, {"1000X20", 566, 420},
    {"1100X22", 640, 455},      {"900X20", 480, 360},       {"215/75 R17.5", 270, 260},
    {"235/75 R17.5", 300, 280}, {"11R22.5", 590, 400},      {"12R22.5", 620, 430},
    {"315/80 R22.5", 680, 470}, {"385/65 R22.5", 720, 520}, {"7.50X16", 250, 230},
    {"8.25X20", 400, 320},      {"175/70 R13", 60, 95},     {"185/65 R14", 70, 110},
    {"195/55 R15", 75, 125},    {"205/55 R16", 85, 140},    {"18.4-34", 1100, 1450},
    {"14.9-24", 700, 980},      {"17.5-25", 1450, 2300},    {"23.5-25", 2900, 4300},
};

const std::vector<const char*> kStreetKinds = {"RUA",     "RUA",     "RUA",      "AV.",    "AV.",
                                               "RODOVIA", "ESTRADA", "TRAVESSA", "ALAMEDA"};

const std::vector<const char*> kStreetNames = {
    "DAS ACÁCIAS",
    "DOS BANDEIRANTES",
    "AMAZONAS",
    "JOÃO PINHEIRO",
    "SÃO PAULO",
    "PADRE EUSTÁQUIO",
    "DOM PEDRO II",
    "TIRADENTES",
    "DAS GARÇAS",
    "DOS INCONFIDENTES",
    "CARDEAL EUGÊNIO PACELLI",
    "GETÚLIO VARGAS",
    "JUSCELINO KUBITSCHEK",
    "BRASIL",
    "SANTOS DUMONT",
    "RIO BRANCO",
    "CRISTIANO MACHADO",
    "DO ROSÁRIO",
    "JOÃO CÉSAR DE OLIVEIRA",
    "MINAS GERAIS",
    "MARECHAL DEODORO",
    "SETE DE SETEMBRO",
    "QUINZE DE NOVEMBRO",
    "DA CONCEIÇÃO",
    "SÃO SEBASTIÃO",
    "NOSSA SENHORA D'AJUDA",
    "DOS OPERÁRIOS",
    "DAS INDÚSTRIAS",
    "PRESIDENTE TANCREDO NEVES",
    "JACUÍ",
    "GUAJAJARAS",
    "DO CONTORNO",
    "DOS TROPEIROS",
    "SANT'ANA",
    "BARÃO DE MAUÁ",
};

const std::vector<const char*> kDistricts = {
    "CENTRO",
    "CENTRO",
    "INDUSTRIAL",
    "CIDADE INDUSTRIAL",
    "ELDORADO",
    "JARDIM INDUSTRIAL",
    "SÃO JOSÉ",
    "SANTA MÔNICA",
    "OLHOS D'ÁGUA",
    "DISTRITO INDUSTRIAL",
    "ZONA RURAL",
    "JARDIM AMÉRICA",
    "BOA VISTA",
    "SÃO BENEDITO",
    "VILA NOVA",
    "SANTA EFIGÊNIA",
    "BARREIRO",
    "PAMPULHA",
    "NOVA SUÍÇA",
    "CORAÇÃO EUCARÍSTICO",
    "SANT'ANA",
    "SÃO CRISTÓVÃO",
    "JARDIM DAS ALTEROSAS",
    "GAMELEIRA",
};

const std::vector<const char*> kAddressComplements = {
    "GALPÃO 2", "LOJA 1", "SALA 1203", "KM 8", "CASA", "FUNDOS", "BLOCO B", "ANEXO",
};

const std::vector<const char*> kCompanyKinds = {
    "TRANSPORTADORA",
    "TRANSPORTES",
    "VIAÇÃO",
    "LOGÍSTICA",
    "EXPRESSO",
    "COOPERATIVA AGROPECUÁRIA",
    "AUTO PEÇAS",
    "MINERAÇÃO",
    "CONSTRUTORA",
    "FRIGORÍFICO",
    "LATICÍNIOS",
    "DISTRIBUIDORA",
    "COMÉRCIO DE CEREAIS",
    "AGROPECUÁRIA",
    "USINA",
    "TERRAPLENAGEM",
    "LOCADORA DE VEÍCULOS",
    "MADEIREIRA",
    "CERÂMICA",
    "AUTO POSTO",
};

const std::vector<const char*> kCompanyCores = {
    "SÃO JOÃO",
    "VALE VERDE",
    "CORAÇÃO DE MINAS",
    "TRÊS PONTAS",
    "PEDRA BRANCA",
    "IRMÃOS D'ÁVILA",
    "BOM SABOR",
    "ÁGUIA DOURADA",
    "HORIZONTE AZUL",
    "SANTA LUZIA",
    "ALTEROSA",
    "SERRA DO CIPÓ",
    "RIO DAS VELHAS",
    "ESTRELA D'OESTE",
    "SANT'ANA",
    "NOSSA SENHORA APARECIDA",
    "PARAOPEBA",
    "TRIÂNGULO",
    "ITATIAIA",
    "CAMPO BELO",
    "PÉROLA",
    "CONFIANÇA",
    "UNIÃO",
    "PROGRESSO",
    "GUARANI",
    "PIONEIRA",
    "JEQUITIBÁ",
    "IPÊ AMARELO",
    "BOA ESPERANÇA",
    "MANTIQUEIRA",
    "CANASTRA",
    "CARAÇA",
    "D'OLIVEIRA",
    "GALO DE OURO",
    "SÃO FRANCISCO",
    "LUZ DO SERTÃO",
};

const std::vector<const char*> kCompanySuffixes = {"LTDA",   "LTDA", "LTDA",     "LTDA ME",   "S/A",
                                                   "EIRELI", "ME",   "LTDA EPP", "& CIA LTDA"};

const std::vector<const char*> kFirstNames = {
    "JOSÉ",     "JOÃO",      "ANTÔNIO",   "FRANCISCO", "CARLOS",  "PAULO",     "PEDRO",
    "LUCAS",    "LUIZ",      "MARCOS",    "GABRIEL",   "RAFAEL",  "DANIEL",    "MARCELO",
    "BRUNO",    "EDUARDO",   "FELIPE",    "RAIMUNDO",  "RODRIGO", "SEBASTIÃO", "MARIA",
    "ANA",      "FRANCISCA", "ANTÔNIA",   "ADRIANA",   "JULIANA", "MÁRCIA",    "FERNANDA",
    "PATRÍCIA", "ALINE",     "CONCEIÇÃO", "GRAÇA",     "VÂNIA",   "SÔNIA",     "LÚCIA",
    "ÂNGELA",   "GERALDO",   "ÁLVARO",    "CÉSAR",     "FÁBIO",   "VINÍCIUS",  "ANDRÉ",
};

const std::vector<const char*> kSurnames = {
    "SILVA",   "SANTOS",     "OLIVEIRA",  "SOUZA",     "RODRIGUES", "FERREIRA",  "ALVES",
    "PEREIRA", "LIMA",       "GOMES",     "COSTA",     "RIBEIRO",   "MARTINS",   "CARVALHO",
    "ALMEIDA", "LOPES",      "SOARES",    "FERNANDES", "VIEIRA",    "BARBOSA",   "ROCHA",
    "DIAS",    "NASCIMENTO", "ANDRADE",   "MOREIRA",   "NUNES",     "MARQUES",   "MACHADO",
    "MENDES",  "FREITAS",    "CARDOSO",   "RAMOS",     "GONÇALVES", "SANTANA",   "TEIXEIRA",
    "D'ÁVILA", "D'ASSUNÇÃO", "ARAÚJO",    "DE JESUS",  "APARECIDO", "BRAGANÇA",  "MAGALHÃES",
    "DAMIÃO",  "ROMÃO",      "D'ORNELAS", "ASSIS",     "BATISTA",   "CONCEIÇÃO",
};

const std::vector<const char*> kRetreadProcesses = {"RECAPAGEM", "RECAUCHUTAGEM", "REMOLDAGEM"};

const std::vector<const char*> kTreadPatterns = {
    "", "LISA", "BORRACHUDA", "MISTA", "TRAÇÃO", "DIRECIONAL", "ÔNIBUS URB", "FORA ESTRADA",
};

const std::vector<const char*> kRepairs = {
    "CONSERTO DE PNEU (MANCHÃO)", "VULCANIZAÇÃO DE PNEU", "CONSERTO DE CÂMARA DE AR",
    "CONSERTO LATERAL",           "REPARO DE TALÃO",      "CONSERTO A FRIO",
    "REPARO DE ESTOURO",          "SELAGEM DE FURO",
};

const std::vector<const char*> kGeneralServices = {
    "MÃO DE OBRA DE MONTAGEM", "BALANCEAMENTO DE RODA",     "ALINHAMENTO DE DIREÇÃO",
    "RODÍZIO DE PNEUS",        "CALIBRAGEM COM NITROGÊNIO", "SOCORRO MECÂNICO",
    "TROCA DE VÁLVULA",        "DESMONTAGEM E MONTAGEM",    "ALINHAMENTO 3D",
    "SERVIÇO DE BORRACHARIA",
};

const std::vector<const char*> kVehicles = {"",        "AUTOMÓVEL", "CAMINHÃO",  "ÔNIBUS",
                                            "CARRETA", "TRATOR",    "UTILITÁRIO"};

const std::vector<const char*> kRemarks = {
    "ORDEM DE SERVIÇO 4501",
    "PNEUS RETIRADOS NA FILIAL DE BETIM",
    "PAGAMENTO POR BOLETO BANCÁRIO",
    "DESCONTO CONCEDIDO PELA GERÊNCIA",
    "PEDIDO DE COMPRA 7781",
    "REFORMA DE FROTA - LOTE 3",
    "SERVIÇO EM GARANTIA - SEM CUSTO",
    "RETENÇÃO DE PIS/COFINS CONFORME CONTRATO",
    "ENTREGA NA GARAGEM DO CLIENTE",
    "CARCAÇAS APROVADAS NO EXAME",
    "AUTORIZADO POR D'ÁVILA (COMPRAS)",
    "AÇÃO PROMOCIONAL DE INVERNO",
    "PNEUS COM Nº DE FOGO GRAVADO",
    "COBRAR FRETE À PARTE",
    "CLIENTE RETIRA NO BALCÃO",
    "REVISÃO PERIÓDICA DA FROTA",
};

const std::vector<const char*> kComplements = {
    "SERVIÇO EXECUTADO CONFORME ORDEM DE SERVIÇO Nº 004512. ISS RECOLHIDO NO MUNICÍPIO DE "
    "CONTAGEM/MG.",
    "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL.",
    "NÃO INCIDÊNCIA DE ICMS CONFORME LC 116/2003.",
    "GARANTIA DE 6 MESES PARA DEFEITOS DE FABRICAÇÃO DA BANDA.",
};

const std::vector<const char*> kCancelReasons = {
    "RPS EMITIDA EM DUPLICIDADE", "ERRO NO VALOR DOS SERVIÇOS",  "CLIENTE DESISTIU DO SERVIÇO",
    "CARCAÇA REPROVADA NO EXAME", "DADOS DO TOMADOR INCORRETOS",
};

}  // namespace zv::vocab

namespace zv {

std::string ToCp1252(std::string_view utf8) {
    std::string out, bad;
    if (Utf8ToCp1252(utf8, &out, &bad)) return out;
    // Character by character, so one bad letter costs only itself.
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        std::string one;
        if (Utf8ToCp1252(utf8.substr(i, n), &one, &bad))
            out += one;
        else
            out += '?';
        i += n;
    }
    return out;
}

std::string AsciiFold(std::string_view cp1252) {
    static const char kFold[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252) {
        unsigned char c = Cp1252Upper(static_cast<unsigned char>(ch));
        if (c >= 0xC0) c = static_cast<unsigned char>(kFold[c - 0xC0]);
        out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    return out;
}

WordList::WordList(const std::vector<const char*>& utf8) {
    words_.reserve(utf8.size());
    for (const char* w : utf8) words_.push_back(ToCp1252(w));
}

}  // namespace zv
