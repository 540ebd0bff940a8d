#pragma once
#include <QString>

// The one-shot menu-launch token: a fresh random text in the current user's registry value
// CusVerV under RaDizUduzOda and in the VMaParams hand-over, which the launched module reads
// and blanks. Never logged or shown.
QString WriteLaunchToken();
