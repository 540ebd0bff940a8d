#pragma once
#include "platform/com/DCOMConnection.h"
#include "platform/vcl/Buttons.h"

#include <QPointer>

// The notes button of a form: the connection, user and form its notes belong to. Its
// TituloForma is also the application title and the caption of the forms' message boxes.
class TVNotas : public vcl::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(QString TituloForma READ TituloForma WRITE SetTituloForma)
    Q_PROPERTY(QString Usuario READ Usuario WRITE SetUsuario)
    Q_PROPERTY(QString Forma READ Forma WRITE SetForma)
    Q_PROPERTY(vcl::TDCOMConnection* Servidor READ Servidor WRITE SetServidor)

public:
    explicit TVNotas(vcl::TComponent* AOwner);

    const QString& TituloForma() const { return FTituloForma; }
    void SetTituloForma(const QString& Value) { FTituloForma = Value; }
    const QString& Usuario() const { return FUsuario; }
    void SetUsuario(const QString& Value) { FUsuario = Value; }
    const QString& Forma() const { return FForma; }
    void SetForma(const QString& Value) { FForma = Value; }
    vcl::TDCOMConnection* Servidor() const { return FServidor; }
    void SetServidor(vcl::TDCOMConnection* Value) { FServidor = Value; }

    // Whether the form has notes; none until the notes tables are reached.
    bool ExistenNotas() const { return false; }

private:
    QString FTituloForma;
    QString FUsuario;
    QString FForma;
    QPointer<vcl::TDCOMConnection> FServidor;  // not owned
};
