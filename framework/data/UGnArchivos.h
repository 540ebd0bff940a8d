#pragma once
#include <QString>

// File and settings services of the service data module. Names may be Windows paths.
namespace GnArchivos {

// The first free "folder\name_001.ext" after pStFileName (the counter has at least three
// digits); with pBoUseExist an existing candidate that is not in use is answered as well.
QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
// pStArchivoError := pStFileName with a random suffix from 000 to 099 and the extension, a name
// that does not exist or can be written. Raises EInOutError when all hundred are in use.
void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt, QString& pStArchivoError);

// True for an existing file that cannot be opened for reading and writing or that another
// holder keeps locked.
bool ArchivoenUso(const QString& pStFileName);

// The database version of the suite's settings file; 65 when it is missing or not a number.
qint16 VersionMSSQL();

}  // namespace GnArchivos
