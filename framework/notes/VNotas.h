#pragma once
#include "platform/com/DCOMConnection.h"
#include "platform/db/DataSet.h"
#include "platform/vcl/Buttons.h"

#include <QPointer>

class TFrmNotas;

// The notes button of a form: it opens the notes of the form, or of the bound dataset's
// current record, and its glyph tells whether there are any. Its TituloForma is also the
// application title and the caption of the forms' message boxes.
class TVNotas : public vcl::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(QString TituloForma READ TituloForma WRITE SetTituloForma)
    Q_PROPERTY(QString Forma READ Forma WRITE SetForma)
    Q_PROPERTY(QString Campo READ Campo WRITE SetCampo)
    Q_PROPERTY(QString Usuario READ Usuario WRITE SetUsuario)
    Q_PROPERTY(vcl::TDCOMConnection* Servidor READ Servidor WRITE SetServidor)

public:
    explicit TVNotas(vcl::TComponent* AOwner);

    vcl::TDataSet* DataSet() const { return FDataSet; }
    // Chains the dataset's own after-scroll and after-post handlers before the glyph refresh.
    void SetDataSet(vcl::TDataSet* Value);
    const QString& TituloForma() const { return FTituloForma; }
    void SetTituloForma(const QString& Value) { FTituloForma = Value; }
    const QString& Forma() const { return FForma; }
    void SetForma(const QString& Value) { FForma = Value; }
    const QString& Campo() const { return FCampo; }
    void SetCampo(const QString& Value) { FCampo = Value; }
    const QString& Usuario() const { return FUsuario; }
    void SetUsuario(const QString& Value) { FUsuario = Value; }
    vcl::TDCOMConnection* Servidor() const { return FSERVIDOR; }
    void SetServidor(vcl::TDCOMConnection* Value) { FSERVIDOR = Value; }

    // Whether the user has form-level notes of Forma, general ones included.
    bool ExistenNotas();
    // The key field's value in the current record as text; empty for types it does not know.
    QString TemaCampo() const;

    void Click() override;

private:
    void AlDesplazar(vcl::TDataSet* DataSet);
    void AlGrabar(vcl::TDataSet* DataSet);
    // The glyph by the notes of the current record; unchanged when its key is null.
    void RefrescarGlyph();
    void MostrarNotas(bool pExisten);

    QPointer<vcl::TDataSet> FDataSet;  // not owned
    QString FTituloForma;
    QString FForma;
    QString FCampo;
    QString FUsuario;
    QPointer<vcl::TDCOMConnection> FSERVIDOR;  // not owned
    vcl::TEvent<vcl::TDataSet*> FDataSetAfterScroll;
    vcl::TEvent<vcl::TDataSet*> FDataSetAfterPost;
};
