#pragma once
#include "platform/db/ClientDataSet.h"

#include <QString>

// Makes the dataset an empty in-memory table of its persistent fields. With a file, it holds
// the rows of that XML data packet, written empty first when missing; a blank name means the
// executable's path without extension, "_", the dataset's name and ".xml". A file that cannot
// be written or read raises, and the dataset stays open and empty.
void CrearDataSetMemoria(vcl::TClientDataSet* pCdsDatos, bool pBoArchivo = false, const QString& pStArchivo = {});
