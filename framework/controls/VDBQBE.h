#pragma once
#include "platform/db/DataSet.h"
#include "platform/vcl/Buttons.h"

#include <QPointer>

// The query-by-example button of a process form, bound to one client dataset.
class TVSDBQbe : public vcl::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool PermiteFiltro READ PermiteFiltro WRITE SetPermiteFiltro)
    Q_PROPERTY(QString FormatoFecha READ FormatoFecha WRITE SetFormatoFecha)

public:
    explicit TVSDBQbe(vcl::TComponent* AOwner);

    vcl::TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(vcl::TDataSet* Value) { FDataSet = Value; }
    bool PermiteFiltro() const { return FPermiteFiltro; }
    void SetPermiteFiltro(bool Value) { FPermiteFiltro = Value; }
    const QString& FormatoFecha() const { return FFormatoFecha; }
    void SetFormatoFecha(const QString& Value) { FFormatoFecha = Value; }

    // The company whose rows the selection shows, as text.
    QString FCodEmpr;

    // Takes the dataset's command text as the base of the selection.
    void Inicializar(bool Abrir);
    // Reopens the dataset with its base text, the company and Condicion.
    void Vquery(const QString& Condicion);

private:
    QPointer<vcl::TDataSet> FDataSet;  // not owned
    bool FPermiteFiltro = true;
    QString FFormatoFecha;
};
