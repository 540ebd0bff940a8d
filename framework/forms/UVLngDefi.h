#pragma once
#include "platform/vcl/Component.h"

// Translates the visible texts of the form or data module that owns it.
class TVLngDefi : public vcl::TComponent {
    Q_OBJECT
public:
    explicit TVLngDefi(vcl::TComponent* AOwner);
};
