// A company on a mapped drive for start-up tests: a scratch folder is drive
// D: (ZAVEROVOD_DRIVE_D), holding SIS\QZTAVU.ini and the fixture company
// copied to SIS\FIRMA1; the program lies at D:\SIS\VUZUZORIR.exe. Windows
// takes drive letters as they stand, so tests that use this are skipped
// there (ZV_SKIP_SEM_MAPEAMENTO).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sessao/sessao.h"
#include "data/dbf/dbf_file.h"
#include "tests/testutil.h"

#ifdef _WIN32
#define ZV_SKIP_SEM_MAPEAMENTO() GTEST_SKIP() << "drive letters are not mapped on Windows"
#else
#define ZV_SKIP_SEM_MAPEAMENTO() (void)0
#endif

namespace zv::test {

inline const char kPrograma[] = "D:\\SIS\\VUZUZORIR.exe";

class EmpresaTeste {
public:
    EmpresaTeste() {
        had_drive_ = qEnvironmentVariableIsSet("ZAVEROVOD_DRIVE_D");
        old_drive_ = qgetenv("ZAVEROVOD_DRIVE_D");
        qputenv("ZAVEROVOD_DRIVE_D", QByteArray::fromStdString(root_.str()));
        std::filesystem::create_directories(Firma());
        for (const auto& e : std::filesystem::directory_iterator(FixtureDir())) {
            std::filesystem::path dst = Firma() / e.path().filename();
            std::filesystem::copy_file(e.path(), dst);
            std::filesystem::permissions(dst, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
        SessaoPrograma() = Sessao();
    }
    ~EmpresaTeste() {
        SessaoPrograma() = Sessao();
        if (had_drive_)
            qputenv("ZAVEROVOD_DRIVE_D", old_drive_);
        else
            qunsetenv("ZAVEROVOD_DRIVE_D");
    }

    std::filesystem::path Root() const { return root_.path(); }
    std::filesystem::path Firma() const { return root_.path() / "SIS" / "FIRMA1"; }
    std::filesystem::path Ini() const { return root_.path() / "SIS" / "QZTAVU.ini"; }

    void WriteIni(const std::string& text) const { WriteFile(Ini(), text); }
    std::string IniText() const { return ReadFile(Ini()); }

    // Replaces FIRMA1's SINFSERV.dbf by an empty one without `field`.
    void SinfServSem(const std::string& field) const {
        std::unique_ptr<DbfFile> original;
        ASSERT_TRUE(DbfFile::OpenReadOnly((FixtureDir() / "SINFSERV.dbf").string(), &original).ok());
        std::vector<DbfFieldSpec> campos;
        for (const DbfField& f : original->fields())
            if (f.name != field) campos.push_back({f.name, f.type, f.length, f.decimals});
        original.reset();
        std::filesystem::remove(Firma() / "SINFSERV.dbf");
        std::unique_ptr<DbfFile> created;
        ASSERT_TRUE(DbfFile::Create((Firma() / "SINFSERV.dbf").string(), 0x03, campos, false, &created).ok());
    }

private:
    TempDir root_;
    QByteArray old_drive_;
    bool had_drive_ = false;
};

}  // namespace zv::test
