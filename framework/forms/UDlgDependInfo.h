#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Forms.h"

#include <QStringList>

struct TDependInfo {
    QString FileName;  // as asked for
    QString Ruta;      // the folder it was loaded from, with a trailing "/"
    QString Version;
    QString Fecha;
};

// The suite's runtime libraries in the order the dialog lists them.
extern const QStringList LibreriasVinculadas;

// "Librerías Vinculadas": the folder, version and date of each suite library the process uses.
class TDlgDependInfo : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TDBGrid* DbgMain MEMBER DbgMain STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsMain MEMBER DtsMain STORED false)
    Q_PROPERTY(vcl::TClientDataSet* cdsMain MEMBER cdsMain STORED false)

public:
    using TForm::TForm;

    // Empty when the library does not load; an unreadable file leaves version and date empty.
    static TDependInfo getLibraryInfo(const QString& FileName);
    void MostrarInfoDependencias(const QStringList& Librerias = LibreriasVinculadas);

public slots:  // published handlers
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);

public:
    vcl::TDBGrid* DbgMain = nullptr;
    vcl::TDataSource* DtsMain = nullptr;
    vcl::TClientDataSet* cdsMain = nullptr;
};
