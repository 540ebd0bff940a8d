#pragma once
#include "platform/db/DataSource.h"
#include "platform/vcl/Buttons.h"

#include <memory>

// A speed button that lets the clerk pick a date from a calendar. Unbound, the date stays as
// text in Fecha for the form's OnClick; bound through DataSource and DatField, it is also
// written into that field.
class TVsFecha : public vcl::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(QString Fecha READ Fecha WRITE SetFecha)
    Q_PROPERTY(QString DatField READ DatField WRITE SetDatField)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TVsFecha(vcl::TComponent* AOwner);
    ~TVsFecha() override;

    // The last pick in the short date format, or "Unknown" after a cancelled one.
    QString Fecha() const { return FFecha; }
    void SetFecha(const QString& Value) { FFecha = Value; }
    QString DatField() const { return FDataLink->FieldName(); }
    void SetDatField(const QString& Value) { FDataLink->SetFieldName(Value); }
    vcl::TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(vcl::TDataSource* Value);

    // Picks a date, stores it, then runs the form's OnClick.
    void Click() override;

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    QString FechaInicial() const;
    void EscribirCampo(const QString& pStFecha);

    QString FFecha;
    std::unique_ptr<vcl::TFieldDataLink> FDataLink;
};
