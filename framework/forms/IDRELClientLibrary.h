#pragma once
#include "platform/rtl/Variants.h"

#include <QObject>
#include <QString>

// The client of the translation service in the remote-call convention: 0 success, 1 failure
// with the reason in pStError.
class TIDRELClientObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE SetURL)

public:
    TIDRELClientObject();

    const QString& URL() const { return FURL; }
    void SetURL(const QString& Value) { FURL = Value; }

    // In: [0] language id, [1] program id. Out: [0] the JSON text of translations.
    int Especificacion(const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);
    int Diccionario(const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);
    int Traducir(const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);

    static void RegisterInterfaceService();

private:
    QString FURL;
};
