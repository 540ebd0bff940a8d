#pragma once
#include "platform/vcl/Component.h"

#include <QTimer>

namespace vcl {

// Fires OnTimer on the UI thread every Interval milliseconds while enabled and assigned.
class TTimer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

public:
    explicit TTimer(TComponent* AOwner);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int Interval() const { return FInterval; }
    void SetInterval(int Value);

    TEvent<TObject*> OnTimer;

protected:
    void Loaded() override;

private:
    void UpdateTimer();

    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};

}  // namespace vcl
