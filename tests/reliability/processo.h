// A worker process (zaverovod-estresse) started by a reliability test, with
// its stdout on a pipe that the test reads line by line.
#pragma once

#ifndef _WIN32
#include <sys/types.h>

#include <string>
#include <vector>

namespace zv::test {

// The worker's path, compiled in by the build.
std::string CaminhoEstresse();

class Processo {
public:
    // Starts the worker with `args`; `env` adds NAME=value pairs to the
    // environment; `programa` is another worker's path (empty: the usual
    // one). stdin is a pipe kept open until FechaEntrada().
    Processo(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& programa = "");
    // Kills the worker if it still runs and reaps it.
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    bool iniciado() const { return pid_ > 0; }
    // Reads until a full line arrives; false at the end of the output.
    bool LeLinha(std::string* linha);
    // Reads what is left of the output (after the worker ended or was
    // killed) and returns every line read so far, this call's included.
    const std::vector<std::string>& LeTudo();
    const std::vector<std::string>& linhas() const { return linhas_; }
    void FechaEntrada();
    // SIGKILL, then reaps; false when the worker had already ended.
    bool Mata();
    // Waits for the end; the exit status, or minus the number of the
    // signal that ended it (-9 after Mata()).
    int Espera();

private:
    pid_t pid_ = -1;
    int saida_ = -1;
    int entrada_ = -1;
    bool terminado_ = false;
    int status_ = 0;
    std::string resto_;
    std::vector<std::string> linhas_;
};

}  // namespace zv::test
#endif
