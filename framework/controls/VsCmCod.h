#pragma once
#include "platform/vcl/StdCtrls.h"

// One field of the caller's dataset as the query-by-example dialog sees it.
struct TArCampos {
    QString lStNombCampo;  // as written in SQL, possibly with a table or alias
    QString lStDescCampo;  // shown to the user
    QString lStTipoCampo;  // "S", "D", "M" or "I"
    QString lStValoCampo;  // the expression last typed for the field
};

// A combo box whose Codigos hold, at each index, the code of the item shown at that index.
// The pairing is by index only: the form fills both lists in the same order.
class TVsCmbCodigo : public vcl::TComboBox {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Codigos READ Codigos WRITE SetCodigos)

public:
    explicit TVsCmbCodigo(vcl::TComponent* AOwner);
    ~TVsCmbCodigo() override;

    vcl::TStrings* Codigos() { return &FCodigos; }
    void SetCodigos(vcl::TStrings* Value) { FCodigos.Assign(Value); }

private:
    vcl::TStringList FCodigos;
};
