#pragma once
#include <QString>

// Starts a menu session of User, who gives Password, for Program on the application server at
// Computer and writes its token, the
// one-shot menu-launch token, in the current user's registry value CusVerV under RaDizUduzOda and
// in the VMaParams hand-over, which the launched module reads and blanks. Answers the token, which
// is also the first login value the host passes. Never logged or shown. Raises vcl::Exception
// when the server refuses.
QString LaunchMenuSession(const QString& Computer, const QString& User, const QString& Password, const QString& Program);
// Blanks the launch token in both places, after a load that failed before the module took it.
void ClearLaunchToken();
