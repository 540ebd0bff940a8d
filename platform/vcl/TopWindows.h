#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace vcl {

// What the user's processes see of a top-level window announced by one of them.
struct TTopWindow {
    QString Id;  // where the window's process is reached
    QString ClassName;
    QString Caption;
};

// Announces a top-level window to the user's processes while it lives: a local socket in the
// user's runtime folder with the class name and caption beside it. A request of
// ActivateTopWindow runs OnActivate in this process's event loop.
class TWindowAnnouncement : public QObject {
public:
    TWindowAnnouncement(const QString& ClassName, const QString& Caption, std::function<void()> OnActivate = {});
    ~TWindowAnnouncement() override;

    const QString& ClassName() const { return FClassName; }
    const QString& Caption() const { return FCaption; }
    // Empty when the runtime folder could not take the announcement.
    const QString& Id() const { return FId; }

private:
    void Accept();

    QString FClassName;
    QString FCaption;
    std::function<void()> FOnActivate;
    QLocalServer* FServer;  // child
    QString FId;
};

// The announced windows whose process still answers; announcements left by ended processes are
// removed on the way.
QList<TTopWindow> EnumTopWindows();
// Asks the window's process to bring it forward; false when the window is gone.
bool ActivateTopWindow(const QString& Id);

// The application's own window, announced by a program that has one; null when it has none.
TWindowAnnouncement* ApplicationWindow();
void SetApplicationWindow(TWindowAnnouncement* Value);

}  // namespace vcl
