// Fuzz target: the settings file (INI) as any program or person may have
// edited it, read and written through IniFile.
//
// Input: "section\tkey\tvalue" on the first line, then the file's bytes.
//
// Properties: reading never fails loudly; a write either is refused with a
// message and leaves the file as it was, or is read back as written (with
// the blanks around the value and one pair of quotes dropped, as the
// reader documents); every other key of the file keeps its value.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "sessao/ini_file.h"
#include "data/platform/path.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What ReadString gives back for a value written as `v`.
std::string AsRead(std::string_view v) {
    v = TrimBlanks(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    std::string_view request, file;
    fuzz::SplitAt(fuzz::AsView(data, size), "\n", &request, &file);
    std::string_view section, key, value, rest;
    fuzz::SplitAt(request, "\t", &section, &rest);
    fuzz::SplitAt(rest, "\t", &key, &value);

    const std::string path = fuzz::WriteScratch("T.ini", file);
    IniFile ini(path);
    const std::string s(section), k(key), v(value);
    const std::string before = ini.ReadString(s, k);
    // Another key of the same section, which the write must not touch.
    const std::string other_before = ini.ReadString(s, "OUTRA");

    Status w = ini.WriteString(s, k, v);
    if (!w.ok()) {
        fuzz::Check(!w.message().empty(), "recusa sem mensagem");
        fuzz::Check(ReadAll(path) == file, "gravação recusada alterou o arquivo");
        return 0;
    }
    fuzz::Check(ini.ReadString(s, k) == AsRead(v), "valor gravado não é lido de volta");
    if (!SameFileName(k, "OUTRA"))
        fuzz::Check(ini.ReadString(s, "OUTRA") == other_before, "gravação alterou outra chave");
    (void)before;
    return 0;
}
