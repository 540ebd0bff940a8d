#pragma once
#include "platform/vcl/Component.h"

// The single-instance guard of a form. The module has no application window of its own to
// compare with, so the guard never finds another instance.
class TUqJustOne : public vcl::TComponent {
    Q_OBJECT
public:
    explicit TUqJustOne(vcl::TComponent* AOwner);
};
