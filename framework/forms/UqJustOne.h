#pragma once
#include "platform/vcl/Component.h"

#include <functional>

// The single-instance guard of a form: while it is created it counts the user's top-level
// windows with the class name and caption of the application's window; from three on it
// brings another of them forward and ends the process. Afterwards it is inert.
class TUqJustOne : public vcl::TComponent {
    Q_OBJECT
public:
    explicit TUqJustOne(vcl::TComponent* AOwner);

    using TFinProceso = std::function<void()>;
    // What ends the process (at once, by default); answers the one it replaces.
    static TFinProceso SetFinProceso(TFinProceso Value);
};
