#include "sessao/ini_file.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <filesystem>
#include <string_view>
#include <vector>

#include "data/platform/file.h"
#include "data/platform/path.h"
#include "data/util/cp1252.h"

namespace zv {

namespace {

struct Line {
    std::string text;  // without its line ending, Windows-1252
    std::string ending;
};

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) { return SameFileName(a, b); }

// The section name when `line` opens a section.
bool SectionOf(std::string_view line, std::string_view* name) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// Key and value when `line` is a key line.
bool KeyOf(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return !key->empty();
}

QString QtPath(const std::filesystem::path& p) {
#ifdef _WIN32
    return QString::fromStdWString(p.wstring());
#else
    return QString::fromStdString(p.string());
#endif
}

bool ReadLines(const std::filesystem::path& file, std::vector<Line>* lines) {
    QFile f(QtPath(file));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = f.readAll();
    std::string_view all(data.constData(), static_cast<size_t>(data.size()));
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(all.substr(pos));
            pos = all.size();
        } else {
            size_t end = nl;
            line.ending = "\n";
            if (end > pos && all[end - 1] == '\r') {
                --end;
                line.ending = "\r\n";
            }
            line.text = std::string(all.substr(pos, end - pos));
            pos = nl + 1;
        }
        lines->push_back(std::move(line));
    }
    return true;
}

Status ToCp1252(const std::string& utf8, const std::string& what, const std::string& file,
                std::string* out) {
    std::string bad;
    if (!Utf8ToCp1252(utf8, out, &bad))
        return Status::InvalidArgument("O caractere \"" + bad + "\" de " + what +
                                       " não pode ser gravado em " + file);
    return Status::OK();
}

// Why writing `file` failed, for the message.
std::string MotivoFalhaGravacao(QFileDevice::FileError erro, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_directory(file.parent_path(), ec)) return "a pasta não existe";
    switch (erro) {
        case QFileDevice::OpenError:
        case QFileDevice::PermissionsError: return "sem permissão para gravar na pasta do arquivo";
        case QFileDevice::ResourceError: return "disco cheio ou sem recursos";
        case QFileDevice::RenameError: return "o arquivo não pôde ser substituído (em uso por outro programa?)";
        case QFileDevice::WriteError: return "erro de gravação no disco";
        default: return "erro de gravação " + std::to_string(static_cast<int>(erro));
    }
}

}  // namespace

std::string IniFile::ReadString(const std::string& section, const std::string& key) const {
    std::filesystem::path file;
    if (!HostPath(path_, &file).ok()) return std::string();
    std::vector<Line> lines;
    if (!ReadLines(file, &lines)) return std::string();
    std::string section_cp, key_cp, bad;
    if (!Utf8ToCp1252(section, &section_cp, &bad) || !Utf8ToCp1252(key, &key_cp, &bad))
        return std::string();
    // Names in the file are read without the blanks around them; so are
    // the names asked for.
    section_cp = std::string(Trim(section_cp));
    key_cp = std::string(Trim(key_cp));

    bool seen_section = false;
    bool in_section = false;
    for (const Line& line : lines) {
        std::string_view name, k, v;
        if (SectionOf(line.text, &name)) {
            if (in_section) break;
            in_section = !seen_section && SameName(name, section_cp);
            seen_section = seen_section || in_section;
            continue;
        }
        if (in_section && KeyOf(line.text, &k, &v) && SameName(k, key_cp)) {
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return Cp1252ToUtf8(v);
        }
    }
    return std::string();
}

Status IniFile::WriteString(const std::string& section, const std::string& key,
                            const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos ||
        key.find_first_of("\r\n=[") != std::string::npos ||
        section.find_first_of("\r\n]") != std::string::npos || Trim(key).empty() ||
        Trim(key).front() == ';') {
        return Status::InvalidArgument("Valor inválido para [" + section + "] " + key + " em " + path_);
    }
    std::filesystem::path file;
    ZV_RETURN_IF_ERROR(HostPath(path_, &file));
    std::string section_cp, key_cp, value_cp;
    ZV_RETURN_IF_ERROR(ToCp1252(section, "seção", path_, &section_cp));
    ZV_RETURN_IF_ERROR(ToCp1252(key, "chave", path_, &key_cp));
    ZV_RETURN_IF_ERROR(ToCp1252(value, "valor", path_, &value_cp));
    // Written without blanks around the names, as ReadString() finds them
    // (a key " MODELO" written as such would never be read back, and every
    // write would add another line).
    section_cp = std::string(Trim(section_cp));
    key_cp = std::string(Trim(key_cp));

    std::vector<Line> lines;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !ReadLines(file, &lines))
        return Status::IOError("Não foi possível ler " + path_);

    // New lines take the file's own line ending (CR LF for a new file).
    std::string ending = "\r\n";
    for (const Line& line : lines) {
        if (!line.ending.empty()) {
            ending = line.ending;
            break;
        }
    }
    const std::string new_key_line = key_cp + "=" + value_cp;

    int section_at = -1;     // the section's header line
    int last_content = -1;   // the section's last non-blank line
    int key_at = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string_view name, k, v;
        if (SectionOf(lines[i].text, &name)) {
            if (section_at >= 0) break;
            if (SameName(name, section_cp)) {
                section_at = i;
                last_content = i;
            }
            continue;
        }
        if (section_at < 0) continue;
        if (!Trim(lines[i].text).empty()) last_content = i;
        if (KeyOf(lines[i].text, &k, &v) && SameName(k, key_cp)) {
            key_at = i;
            break;
        }
    }

    if (key_at >= 0) {
        // The key keeps its spelling in the file; only the value changes.
        std::string_view k, v;
        KeyOf(lines[key_at].text, &k, &v);
        lines[key_at].text = std::string(k) + "=" + value_cp;
    } else if (section_at >= 0) {
        if (lines[last_content].ending.empty()) lines[last_content].ending = ending;
        lines.insert(lines.begin() + last_content + 1, Line{new_key_line, ending});
    } else {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = ending;
        lines.push_back(Line{"[" + section_cp + "]", ending});
        lines.push_back(Line{new_key_line, ending});
    }

    std::string data;
    for (const Line& line : lines) data += line.text + line.ending;

    // Messages name the file as the program does (its Windows form) and say
    // why in Portuguese; Qt's own text is English and names the host file.
    auto falha = [&](const std::string& motivo) {
        return Status::IOError("Não foi possível gravar " + path_ + ": " + motivo);
    };
    if (IsMarkedReadOnly(file)) return falha("o arquivo está marcado como somente leitura");
    QSaveFile out(QtPath(file));
    if (!out.open(QIODevice::WriteOnly)) return falha(MotivoFalhaGravacao(out.error(), file));
    if (out.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size()) ||
        !out.commit()) {
        return falha(MotivoFalhaGravacao(out.error(), file));
    }
    return Status::OK();
}

}  // namespace zv
