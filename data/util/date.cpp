#include "data/util/date.h"

#include <cstdio>

namespace zv {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

bool ParseDigits(std::string_view s, int* out) {
    if (s.empty()) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

}  // namespace

Date Date::FromYmd(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return Date();
    // Gregorian calendar to Julian day number (Fliegel and Van Flandern).
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    int32_t jd = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return FromJulian(jd);
}

void Date::ToYmd(int* year, int* month, int* day) const {
    if (jd_ == 0) {
        *year = *month = *day = 0;
        return;
    }
    int64_t a = static_cast<int64_t>(jd_) + 32044;  // a T field may hold any 32-bit day
    int64_t b = (4 * a + 3) / 146097;
    int64_t c = a - 146097 * b / 4;
    int64_t d = (4 * c + 3) / 1461;
    int64_t e = c - 1461 * d / 4;
    int64_t m = (5 * e + 2) / 153;
    *day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    *month = static_cast<int>(m + 3 - 12 * (m / 10));
    *year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

bool Date::FromDtos(std::string_view text, Date* out) {
    bool blank = true;
    for (char c : text) blank = blank && c == ' ';
    if (blank) {
        *out = Date();
        return true;
    }
    int y, m, d;
    if (text.size() != 8 || !ParseDigits(text.substr(0, 4), &y) ||
        !ParseDigits(text.substr(4, 2), &m) || !ParseDigits(text.substr(6, 2), &d))
        return false;
    Date r = FromYmd(y, m, d);
    if (r.empty()) return false;
    *out = r;
    return true;
}

bool Date::FromBr(std::string_view text, Date* out) {
    size_t p1 = text.find('/');
    if (p1 == std::string_view::npos) return false;
    size_t p2 = text.find('/', p1 + 1);
    if (p2 == std::string_view::npos) return false;
    int d, m, y;
    std::string_view ds = text.substr(0, p1), ms = text.substr(p1 + 1, p2 - p1 - 1),
                     ys = text.substr(p2 + 1);
    if (ds.size() > 2 || ms.size() > 2 || ys.size() != 4) return false;
    if (!ParseDigits(ds, &d) || !ParseDigits(ms, &m) || !ParseDigits(ys, &y)) return false;
    Date r = FromYmd(y, m, d);
    if (r.empty()) return false;
    *out = r;
    return true;
}

void Date::WriteDtos(char* out) const {
    if (jd_ == 0) {
        for (int i = 0; i < 8; ++i) out[i] = ' ';
        return;
    }
    int y, m, d;
    ToYmd(&y, &m, &d);
    if (y < 0 || y > 9999) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
        for (int i = 0; i < 8; ++i) out[i] = buf[i];
        return;
    }
    // Index keys evaluate this for every record: digits written directly.
    out[0] = static_cast<char>('0' + y / 1000);
    out[1] = static_cast<char>('0' + y / 100 % 10);
    out[2] = static_cast<char>('0' + y / 10 % 10);
    out[3] = static_cast<char>('0' + y % 10);
    out[4] = static_cast<char>('0' + m / 10);
    out[5] = static_cast<char>('0' + m % 10);
    out[6] = static_cast<char>('0' + d / 10);
    out[7] = static_cast<char>('0' + d % 10);
}

std::string Date::Dtos() const {
    std::string s(8, ' ');
    WriteDtos(s.data());
    return s;
}

std::string Date::ToBr() const {
    if (jd_ == 0) return std::string();
    int y, m, d;
    ToYmd(&y, &m, &d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}

}  // namespace zv
