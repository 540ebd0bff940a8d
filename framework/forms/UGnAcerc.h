/*
 * Declares a form that is filled in two steps: PGn_Acercade keeps the six texts, and FormShow
 * writes them to the labels together with figures read from the system. The controls are published
 * under their own names for the form resource, which also binds the two handlers.
 */
#pragma once
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The about box: the program's title, file, dates and versions of client and server, and the
// machine's memory and free disk space.
class TFrmGnAcerc : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TPanel* PnlLogo MEMBER PnlLogo STORED false)
    Q_PROPERTY(vcl::TImage* ImgLogo MEMBER ImgLogo STORED false)
    Q_PROPERTY(vcl::TLabel* LblCaption MEMBER LblCaption STORED false)
    Q_PROPERTY(vcl::TLabel* lblArchivo MEMBER lblArchivo STORED false)
    Q_PROPERTY(vcl::TLabel* LblFechaCliente MEMBER LblFechaCliente STORED false)
    Q_PROPERTY(vcl::TLabel* LblFechaServidor MEMBER LblFechaServidor STORED false)
    Q_PROPERTY(vcl::TLabel* nVersionCliente MEMBER nVersionCliente STORED false)
    Q_PROPERTY(vcl::TLabel* nVersionServidor MEMBER nVersionServidor STORED false)
    Q_PROPERTY(vcl::TLabel* LblMemoriaTotal MEMBER LblMemoriaTotal STORED false)
    Q_PROPERTY(vcl::TLabel* LblMemoriaUsada MEMBER LblMemoriaUsada STORED false)
    Q_PROPERTY(vcl::TLabel* lblLibre MEMBER lblLibre STORED false)
    Q_PROPERTY(vcl::TBitBtn* OkButton MEMBER OkButton STORED false)

public:
    using TForm::TForm;

    // The controls are null until the resource has been read, so no method that touches a label
    // may run before that.
    vcl::TPanel* PnlLogo = nullptr;
    vcl::TImage* ImgLogo = nullptr;
    vcl::TLabel* LblCaption = nullptr;
    vcl::TLabel* lblArchivo = nullptr;
    vcl::TLabel* LblFechaCliente = nullptr;
    vcl::TLabel* LblFechaServidor = nullptr;
    vcl::TLabel* nVersionCliente = nullptr;
    vcl::TLabel* nVersionServidor = nullptr;
    vcl::TLabel* LblMemoriaTotal = nullptr;
    vcl::TLabel* LblMemoriaUsada = nullptr;
    vcl::TLabel* lblLibre = nullptr;
    vcl::TBitBtn* OkButton = nullptr;

    // Stores the texts and touches no control, so it can be called any time before FormShow; a
    // later call changes nothing on screen until the next FormShow.
    void PGn_Acercade(const QString& pApplicationName, const QString& pFileName, const QString& pFechaCliente,
                      const QString& pVersionCliente, const QString& pFechaServidor, const QString& pVersionServidor);

public slots:  // published handlers, bound by name from resources
    void FormShow(QObject* Sender);
    void OKButtonClick(QObject* Sender);

private:
    void MostrarMemoria();
    // Chooses between the stored program name and the path of the running executable, depending on
    // whether FFileName is empty.
    void MostrarPrograma();

    QString FVersionCliente;
    QString FFechaCliente;
    QString FVersionServidor;
    QString FFechaServidor;
    QString FFileName;
    QString FApplicationName;
};
