#pragma once
#include "platform/db/DBCtrls.h"

// A data-aware combo box whose field holds a code while the list shows descriptions: Codigos
// holds, at each index, the code of the item at that index. Codes are found without regard to
// letter case; a code that is not in Codigos shows no item.
class TDBCmbCodigoBox : public vcl::TDBComboBox {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(vcl::TStrings* Codigos READ Codigos WRITE SetCodigos)

public:
    explicit TDBCmbCodigoBox(vcl::TComponent* AOwner);
    ~TDBCmbCodigoBox() override;

    // Both setters copy the list, then show the field's code again.
    void SetItems(vcl::TStrings* Value);
    vcl::TStrings* Codigos() { return &FCodigos; }
    void SetCodigos(vcl::TStrings* Value);

    // The code of the chosen item; empty when none is chosen or the item has no code.
    QString CodigoSeleccionado();

protected:
    void DataChange() override;
    void UpdateData() override;

private:
    void SeleccionarCodigo(const QString& Codigo);
    int ItemElegido();

    vcl::TStringList FCodigos;
};
