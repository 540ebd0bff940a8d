#pragma once
#include "platform/db/DBCtrls.h"

// The database navigator with Spanish hints, the suite's glyphs and buttons 24 by 18.
class TVNavegador : public vcl::TDBNavigator {
    Q_OBJECT
public:
    explicit TVNavegador(vcl::TComponent* AOwner);

    // The twelve Spanish hints, in button order.
    static QStringList HintsBotones();
};
