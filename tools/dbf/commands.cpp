#include "tools/dbf/commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/dbf/field_text.h"
#include "data/platform/path.h"
#include "data/table/catalog.h"
#include "data/table/index_build.h"
#include "data/table/table.h"

namespace zv {

std::string EscapeTsv(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

bool UnescapeTsv(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out->push_back('\\'); break;
            case 't': out->push_back('\t'); break;
            case 'r': out->push_back('\r'); break;
            case 'n': out->push_back('\n'); break;
            default: return false;
        }
    }
    return true;
}

Status DescribeTable(const std::string& path, std::ostream& out) {
    std::unique_ptr<DbfFile> dbf;
    ZV_RETURN_IF_ERROR(DbfFile::OpenReadOnly(path, &dbf));
    out << "campo\ttipo\ttamanho\tdecimais\n";
    for (const DbfField& f : dbf->fields())
        out << f.name << '\t' << f.type << '\t' << f.length << '\t' << int(f.decimals) << '\n';
    return Status::OK();
}

Status ListTable(const std::string& path, std::ostream& out) {
    std::unique_ptr<DbfFile> dbf;
    ZV_RETURN_IF_ERROR(DbfFile::OpenReadOnly(path, &dbf));
    out << "recno\tdeleted";
    for (const DbfField& f : dbf->fields()) out << '\t' << f.name;
    out << '\n';
    const uint32_t kBatch = 1024;
    std::vector<char> buf(static_cast<size_t>(kBatch) * dbf->record_length());
    std::string text, line;
    uint32_t count = dbf->record_count();
    for (uint32_t first = 1; first <= count; first += kBatch) {
        uint32_t got;
        ZV_RETURN_IF_ERROR(dbf->ReadRecords(first, kBatch, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            const char* rec = buf.data() + static_cast<size_t>(i) * dbf->record_length();
            line = std::to_string(first + i);
            line += rec[0] == kDbfDeletedFlag ? "\t1" : "\t0";
            for (const DbfField& f : dbf->fields()) {
                ZV_RETURN_IF_ERROR(FieldPlainText(dbf.get(), f, rec, &text));
                line.push_back('\t');
                line += EscapeTsv(text);
            }
            line.push_back('\n');
            out << line;
        }
        if (got < kBatch && first + got <= count)
            return Status::Corruption("Tabela " + path + " termina antes do registro " +
                                      std::to_string(first + got));
    }
    return Status::OK();
}

namespace {

std::vector<std::string> TablesOf(const std::string& folder) {
    std::vector<std::string> out;
    std::filesystem::path host;
    if (!HostPath(folder, &host).ok()) return out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(host, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && SameFileName(name.substr(name.size() - 4), ".dbf"))
            out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TableOptions IndexOptionsFor(const std::string& folder, const std::string& table) {
    TableOptions options;
    options.index_files = IndexFilesPresent(folder, table);
    return options;
}

}  // namespace

Status VerifyIndexes(const std::string& folder, const std::string& table, std::ostream& out) {
    std::vector<std::string> tables = table.empty() ? TablesOf(folder) : std::vector<std::string>{table};
    if (tables.empty()) return Status::NotFound("Nenhuma tabela encontrada em " + folder);
    int damaged = 0;
    for (const std::string& name : tables) {
        std::unique_ptr<Table> t;
        Status s = Table::Open(folder, name, IndexOptionsFor(folder, name), &t);
        // Records past the header's count: our reads ignore them, engines
        // that count by the file's size do not.
        Status end = s.ok() ? t->dbf()->CheckFileEnd() : Status::OK();
        if (!end.ok()) out << name << ": ERRO: " << end.message() << '\n';
        if (s.ok() && t->indexes() != nullptr) s = t->indexes()->Verify(t->dbf());
        if (!s.ok() || !end.ok()) ++damaged;
        if (!s.ok()) {
            out << name << ": ERRO: " << s.message() << '\n';
        } else if (t->indexes() == nullptr) {
            out << name << ": sem índices\n";
        } else {
            out << name << ": " << t->indexes()->tags().size() << " tag(s) corretas\n";
        }
    }
    if (damaged > 0)
        return Status::Corruption(std::to_string(damaged) + " tabela(s) com problemas em " + folder);
    return Status::OK();
}

Status ReindexCommand(const std::string& folder, const std::string& table, std::ostream& out) {
    std::string report;
    Status s = ReindexTable(folder, table, &report);
    out << report;
    return s;
}

std::string FormatMoneyBr(double value) {
    std::string plain = FormatFixed(value, 2);
    bool neg = !plain.empty() && plain[0] == '-';
    std::string digits = plain.substr(neg ? 1 : 0);
    size_t point = digits.find('.');
    std::string whole = digits.substr(0, point), cents = digits.substr(point + 1);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(whole[i]);
    }
    return (neg ? "-" : "") + grouped + "," + cents;
}

Status ListRps(const std::string& folder, std::ostream& out) {
    TableOptions options;
    options.fields = {"NO_REG", "CODIGO_NF", "DATA_NF", "CODCLI_NF", "VRTOTAL_NF", "NF_CAN"};
    std::unique_ptr<Table> t;
    ZV_RETURN_IF_ERROR(Table::Open(folder, "SINFSERV.dbf", options, &t));
    out << "Lanc.\tRPS\tEmissão\tCliente\tTotal\tSituação\n";
    std::string nf, date, customer, cancelled;
    double no_reg, total, sum = 0;
    uint32_t count = 0;
    ZV_RETURN_IF_ERROR(t->First());
    while (!t->Eof()) {
        ZV_RETURN_IF_ERROR(t->GetNumber("NO_REG", &no_reg));
        ZV_RETURN_IF_ERROR(t->GetText("CODIGO_NF", &nf));
        ZV_RETURN_IF_ERROR(t->GetText("DATA_NF", &date));
        ZV_RETURN_IF_ERROR(t->GetText("CODCLI_NF", &customer));
        ZV_RETURN_IF_ERROR(t->GetNumber("VRTOTAL_NF", &total));
        ZV_RETURN_IF_ERROR(t->GetText("NF_CAN", &cancelled));
        bool is_cancelled = cancelled == "S";
        out << FormatFixed(no_reg, 0) << '\t' << nf << '\t' << date << '\t' << customer << '\t'
            << FormatMoneyBr(total) << '\t' << (is_cancelled ? "CANCELADO" : "") << '\n';
        if (!is_cancelled) {
            sum += total;
            ++count;
        }
        ZV_RETURN_IF_ERROR(t->Next());
    }
    out << "Total de " << count << " RPS não canceladas: R$ " << FormatMoneyBr(sum) << '\n';
    return Status::OK();
}

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

// Writes FIELD=value pairs in the form ListTable prints them.
Status SetFields(Table* t, const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        size_t eq = parts[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return Status::InvalidArgument("\"" + parts[i] + "\" não está na forma CAMPO=valor");
        std::string name = parts[i].substr(0, eq);
        std::string value;
        if (!UnescapeTsv(std::string_view(parts[i]).substr(eq + 1), &value))
            return Status::InvalidArgument("valor de " + name + " com escape inválido");
        int idx = t->FieldIndex(name);
        if (idx < 0)
            return Status::NotFound("Tabela " + t->path() + ": o campo " + name + " não existe");
        char type = t->fields()[static_cast<size_t>(idx)].type;
        if (type == 'D') {
            Date d;
            if (!Date::FromDtos(value, &d))
                return Status::InvalidArgument("\"" + value + "\" não é uma data AAAAMMDD para " +
                                               name);
            ZV_RETURN_IF_ERROR(t->SetDate(name, d));
        } else if (type == 'N' || type == 'F') {
            double v;
            if (!ParseDbfNumber(value, &v))
                return Status::InvalidArgument("\"" + value + "\" não é um número para " + name);
            ZV_RETURN_IF_ERROR(t->SetNumber(name, v));
        } else {
            ZV_RETURN_IF_ERROR(t->SetText(name, value));
        }
    }
    return Status::OK();
}

Status ParseRecno(const std::string& text, uint32_t* out) {
    if (text.empty() || text.size() > 10) return Status::InvalidArgument("número de registro ausente ou inválido");
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return Status::InvalidArgument("número de registro \"" + text + "\" inválido");
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v == 0 || v > 0xFFFFFFFFull)
        return Status::InvalidArgument("número de registro \"" + text + "\" inválido");
    *out = static_cast<uint32_t>(v);
    return Status::OK();
}

Status ApplyOne(const std::string& folder, std::map<std::string, std::unique_ptr<Table>>* open,
                const std::vector<std::string>& parts, std::ostream& log) {
    const std::string& op = parts[0];
    if (parts.size() < 2 || parts[1].empty()) return Status::InvalidArgument("tabela não informada");
    std::string table = parts[1];
    std::string key;
    for (char c : table) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    auto it = open->find(key);
    if (it == open->end()) {
        std::unique_ptr<Table> t;
        ZV_RETURN_IF_ERROR(Table::Open(folder, table, IndexOptionsFor(folder, table), &t));
        it = open->emplace(key, std::move(t)).first;
    }
    Table* t = it->second.get();
    if (op == "append") {
        ZV_RETURN_IF_ERROR(t->Append());
        Status s = SetFields(t, parts, 3);
        if (s.ok()) s = t->Post();
        if (!s.ok()) {
            t->Cancel();
            return s;
        }
        log << "incluído " << table << " registro " << t->RecNo() << '\n' << std::flush;
        return Status::OK();
    }
    uint32_t recno = 0;
    ZV_RETURN_IF_ERROR(ParseRecno(parts.size() > 2 ? parts[2] : std::string(), &recno));
    ZV_RETURN_IF_ERROR(t->Go(recno));
    if (op == "set") {
        ZV_RETURN_IF_ERROR(t->Edit());
        Status s = SetFields(t, parts, 3);
        if (s.ok()) s = t->Post();
        if (!s.ok()) {
            t->Cancel();
            return s;
        }
        log << "alterado " << table << " registro " << recno << '\n' << std::flush;
        return Status::OK();
    }
    if (op == "delete") {
        ZV_RETURN_IF_ERROR(t->Delete());
        log << "excluído " << table << " registro " << recno << '\n' << std::flush;
        return Status::OK();
    }
    return Status::InvalidArgument("operação \"" + op + "\" desconhecida (use append, set ou delete)");
}

}  // namespace

Status ApplyBatch(const std::string& folder, const std::string& batch_path, std::ostream& log) {
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(batch_path, &host));
    std::ifstream in(host, std::ios::binary);
    if (!in) return Status::NotFound("Arquivo de lote não encontrado: " + batch_path);
    std::map<std::string, std::unique_ptr<Table>> open;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Status s = ApplyOne(folder, &open, SplitTabs(line), log);
        if (!s.ok()) return s.WithContext("Linha " + std::to_string(lineno) + " do lote");
    }
    return Status::OK();
}

}  // namespace zv
