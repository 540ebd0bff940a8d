#include "framework/data/UGnArchivos.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <numeric>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace GnArchivos {

namespace {

// Whether another descriptor, of this process or another, has the file open: a write lease is
// granted only to the sole opener. Answers false where the kernel cannot tell (a file of another
// owner without the lease capability, a file system without leases).
bool AbiertoEnOtraParte(int Descriptor) {
    if (::fcntl(Descriptor, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(Descriptor, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
}

// Linux has no sharing modes: a file counts as free when it opens for reading and writing,
// nobody holds a lock on it (a whole-file lock or a record lock of another process) and no
// other descriptor has it open.
bool AbreExclusivo(const QString& Archivo) {
    const QByteArray ruta = QFile::encodeName(vcl::MapPath(Archivo));
    const int fd = ::open(ruta.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (libre) {
        struct flock registro {};
        registro.l_type = F_WRLCK;
        registro.l_whence = SEEK_SET;
        libre = ::fcntl(fd, F_GETLK, &registro) == 0 && registro.l_type == F_UNLCK;
    }
    libre = libre && !AbiertoEnOtraParte(fd);
    ::close(fd);
    return libre;
}

QString Contador(int Valor) { return u"%1"_s.arg(Valor, 3, 10, QChar(u'0')); }

}  // namespace

QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) {
    const QString carpeta = vcl::ExtractFilePath(pStFileName);
    const QString extension = vcl::ExtractFileExt(pStFileName);
    const QString nombre = vcl::ChangeFileExt(vcl::ExtractFileName(pStFileName), QString());
    for (int n = 1;; ++n) {
        const QString candidato = carpeta + nombre + u'_' + Contador(n) + extension;
        if (!vcl::FileExists(candidato) || (pBoUseExist && !ArchivoenUso(candidato)))
            return candidato;
    }
}

void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt, QString& pStArchivoError) {
    // Every suffix once, in random order, so that the search ends when all are taken.
    std::array<int, 100> sufijos;
    std::iota(sufijos.begin(), sufijos.end(), 0);
    std::shuffle(sufijos.begin(), sufijos.end(), *QRandomGenerator::global());
    for (const int sufijo : sufijos) {
        pStArchivoError = pStFileName + Contador(sufijo) + u'.' + pStFileExt;
        if (!vcl::FileExists(pStArchivoError) || AbreExclusivo(pStArchivoError))
            return;
    }
    throw vcl::EInOutError(u"No hay un nombre de archivo libre para "_s + pStFileName + u"000."_s + pStFileExt
                           + u" a "_s + pStFileName + u"099."_s + pStFileExt);
}

bool ArchivoenUso(const QString& pStFileName) {
    return vcl::FileExists(pStFileName) && !AbreExclusivo(pStFileName);
}

qint16 VersionMSSQL() {
    // Cut to its low 16 bits, as a 16-bit answer of a wider number is.
    return static_cast<qint16>(
        vcl::TIniFile(u"c:\\velkor\\version\\textos.ini"_s).ReadInteger(u"VERSION"_s, u"MSSQL"_s, 65));
}

}  // namespace GnArchivos
