// Date: a calendar day held as its Julian day number.
//
// xBase stores dates as eight ASCII digits YYYYMMDD (blank when empty) and
// index keys hold the Julian day number (2026-03-02 is 2461102), so this one
// integer form serves both without conversion tables. Julian day 0 is the
// empty date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

class Date {
public:
    Date() = default;
    static Date FromJulian(int32_t jd) { Date d; d.jd_ = jd; return d; }
    // Returns an empty Date when the day does not exist (2026-02-30).
    static Date FromYmd(int year, int month, int day);
    // Parses "YYYYMMDD". Blanks (or an empty view) give the empty date and
    // true; anything else that is not a real day gives false.
    static bool FromDtos(std::string_view text, Date* out);
    // Parses "dd/MM/yyyy" (one or two digit day and month); false when it is
    // not a real day.
    static bool FromBr(std::string_view text, Date* out);

    bool empty() const { return jd_ == 0; }
    int32_t julian() const { return jd_; }
    void ToYmd(int* year, int* month, int* day) const;
    // "YYYYMMDD", or eight blanks for the empty date.
    std::string Dtos() const;
    // Writes the eight bytes of Dtos() into `out`.
    void WriteDtos(char* out) const;
    // "dd/MM/yyyy", or "" for the empty date.
    std::string ToBr() const;

    friend bool operator==(Date a, Date b) { return a.jd_ == b.jd_; }
    friend bool operator<(Date a, Date b) { return a.jd_ < b.jd_; }

private:
    int32_t jd_ = 0;
};

}  // namespace zv
