// The suite's NFS-e transmitter, DEZIRi.exe, a separate program started
// for one RPS: after a print, or with "C" for a cancellation. It is started
// without waiting for it and without a shell, so nothing in its arguments
// can run as a command; nothing it returns is read, and a missing
// transmitter goes unnoticed.
//
// Command line: unidadePrograma + "\QZ\NFSe\DEZIRi.exe", the company folder
// without its drive, the RPS record number, and "C" for a cancellation:
//   D:\QZ\NFSe\DEZIRi.exe \SIS\FIRMA1\ 005334
//   D:\QZ\NFSe\DEZIRi.exe \SIS\FIRMA1\ 5334 C
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

struct Sessao;

struct ComandoTransmissor {
    std::string programa;                 // Windows-form path of DEZIRi.exe
    std::vector<std::string> argumentos;  // folder without drive, number[, "C"]
    // The Windows command line: the program and the arguments joined by
    // blanks; an argument holding blanks or quotes is quoted so that it
    // still reaches the transmitter as one argument.
    std::string linha_comando;
};

// The transmitter's command for `nota`, or nothing when the company does
// not issue NFS-e (cfg_nfesv other than "S").
std::optional<ComandoTransmissor> MontaComandoNFSe(const Sessao& sessao, const std::string& nota,
                                                   bool cancelamento);

// Starts a program as a separate process, not waited for.
class IniciadorProcesso {
public:
    virtual ~IniciadorProcesso() = default;
    virtual void Inicia(const ComandoTransmissor& comando) = 0;
};

// Starts the process on this host through data/platform's
// StartDetachedProgram: the program's host file (the path as it stands on
// Windows, through the drive mapping elsewhere) with the arguments.
class IniciadorSistema : public IniciadorProcesso {
public:
    void Inicia(const ComandoTransmissor& comando) override;
};

// The starter in use (IniciadorSistema unless replaced; nullptr restores it).
IniciadorProcesso& Iniciador();
void SetIniciador(IniciadorProcesso* iniciador);

// chamaNFSe: starts the transmitter for the printed RPS `nota` (record
// number, six digits with leading zeros) when the company issues NFS-e.
void chamaNFSe(const std::string& nota);

// The cancellation form: `nota` as the adjustment window's list shows it.
void chamaNFSeCancelamento(const std::string& nota);

}  // namespace zv
