#ifndef _WIN32
#include "tests/reliability/processo.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zv::test {

std::string CaminhoEstresse() { return ZV_ESTRESSE; }

Processo::Processo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& programa) {
    int out[2], in[2];
    if (pipe(out) != 0) return;
    if (pipe(in) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    std::string caminho = programa.empty() ? CaminhoEstresse() : programa;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(in[0], 0);
        close(out[0]);
        close(out[1]);
        close(in[0]);
        close(in[1]);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(caminho.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(caminho.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    saida_ = out[0];
    entrada_ = in[1];
    if (pid_ < 0) {
        close(saida_);
        close(entrada_);
        saida_ = entrada_ = -1;
    }
}

Processo::~Processo() {
    if (pid_ > 0 && !terminado_) Mata();
    if (saida_ >= 0) close(saida_);
    FechaEntrada();
}

bool Processo::LeLinha(std::string* linha) {
    for (;;) {
        size_t nl = resto_.find('\n');
        if (nl != std::string::npos) {
            *linha = resto_.substr(0, nl);
            resto_.erase(0, nl + 1);
            linhas_.push_back(*linha);
            return true;
        }
        if (saida_ < 0) return false;
        char buf[4096];
        ssize_t n = read(saida_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(saida_);
            saida_ = -1;
            // A line cut by a kill is no report: the worker ends each one
            // with a newline before it goes on.
            return false;
        }
        resto_.append(buf, static_cast<size_t>(n));
    }
}

const std::vector<std::string>& Processo::LeTudo() {
    std::string linha;
    while (LeLinha(&linha)) {
    }
    return linhas_;
}

void Processo::FechaEntrada() {
    if (entrada_ >= 0) close(entrada_);
    entrada_ = -1;
}

bool Processo::Mata() {
    if (pid_ <= 0 || terminado_) return false;
    // A worker that ended by itself is a zombie until reaped: kill()
    // still succeeds then, so look first.
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        terminado_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1;
        return false;
    }
    kill(pid_, SIGKILL);
    Espera();
    return true;
}

int Processo::Espera() {
    if (pid_ <= 0) return -1;
    if (!terminado_) {
        int st = 0;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        terminado_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1;
    }
    return status_;
}

}  // namespace zv::test
#endif
