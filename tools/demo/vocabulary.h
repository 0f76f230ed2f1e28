// Words the demo company is made of: places, names, streets, services,
// tyre sizes and remarks, in UTF-8 as written here. The generator turns
// each list into Windows-1252 once (WordList) and then only copies bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv::vocab {

struct City {
    const char* name;
    const char* uf;
    const char* ddd;
    int cep_prefix;  // first five digits of the city's postal codes
};

struct TyreSize {
    const char* text;  // as the suite writes it in descriptions: "295/80 R22.5"
    int weight_dg;     // retreaded tyre weight in tenths of a kilogram
    int price_reais;   // price of a plain retread of this size
};

extern const std::vector<City> kCities;
extern const std::vector<TyreSize> kTyreSizes;

extern const std::vector<const char*> kStreetKinds;
extern const std::vector<const char*> kStreetNames;
extern const std::vector<const char*> kDistricts;
extern const std::vector<const char*> kAddressComplements;

extern const std::vector<const char*> kCompanyKinds;
extern const std::vector<const char*> kCompanyCores;
extern const std::vector<const char*> kCompanySuffixes;
extern const std::vector<const char*> kFirstNames;
extern const std::vector<const char*> kSurnames;

extern const std::vector<const char*> kRetreadProcesses;  // group 00001
extern const std::vector<const char*> kTreadPatterns;
extern const std::vector<const char*> kRepairs;          // group 00002
extern const std::vector<const char*> kGeneralServices;  // group 00003
extern const std::vector<const char*> kVehicles;

extern const std::vector<const char*> kRemarks;        // RPS OBS phrases
extern const std::vector<const char*> kComplements;    // RPS DAD_COMPL texts
extern const std::vector<const char*> kCancelReasons;  // MOT_CAN

}  // namespace zv::vocab

namespace zv {

// The Windows-1252 form of a UTF-8 text known to fit the code page (the
// vocabulary above); a character outside it becomes '?'.
std::string ToCp1252(std::string_view utf8);

// Upper-case ASCII form of a Windows-1252 word, accents dropped ("JOÃO" ->
// "JOAO"), as user names are written.
std::string AsciiFold(std::string_view cp1252);

// A vocabulary list converted once to Windows-1252.
class WordList {
public:
    explicit WordList(const std::vector<const char*>& utf8);
    size_t size() const { return words_.size(); }
    const std::string& operator[](size_t i) const { return words_[i]; }

private:
    std::vector<std::string> words_;
};

}  // namespace zv
