/*
 * Keeps a QTimer in step with Enabled and Interval: each change, and the end of loading, goes
 * through UpdateTimer, which stops the timer and starts a full new interval when the conditions
 * hold.
 */
#include "platform/vcl/Timers.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TTimer>();

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnTimer"_s, OnTimer);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { CallGuarded(this, [this] { OnTimer(this); }); });
    UpdateTimer();
}

void TTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(int Value) {
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

// Code may assign OnTimer after enabling: the tick itself checks for a handler.
void TTimer::UpdateTimer() {
    FTimer.stop();
    // A zero or negative interval leaves it stopped; during loading the start is left to Loaded.
    if (FEnabled && FInterval > 0 && !ComponentState().testFlag(csLoading))
        FTimer.start(FInterval);
}

}  // namespace vcl
