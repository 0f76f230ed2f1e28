#include "rps/portas_ajuste.h"

#include <ctime>

namespace zv {

Date RelogioSistema::Hoje() {
    std::time_t agora = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &agora);
#else
    localtime_r(&agora, &local);
#endif
    return Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace zv
