#pragma once
#include "platform/vcl/Component.h"

#include <QCursor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <functional>

namespace vcl {

class TCustomForm;

using TExceptionEvent = TEvent<TObject*, Exception*>;

// Help commands (the platform's numbers).
constexpr int HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_FINDER = 11;

// Shows help: the file, the command and its data; answers whether it did.
using THelpViewer = std::function<bool(const QString& HelpFile, int Command, qintptr Data)>;
// Installs a viewer and answers the one it replaces; an empty one restores the default, which
// opens the help file with the desktop's program for it.
THelpViewer SetHelpViewer(THelpViewer Viewer);

// The process-wide application object: owner of the module's forms and data modules.
class TApplication : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(QString HelpFile READ HelpFile WRITE SetHelpFile)

public:
    TApplication();
    ~TApplication() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);  // fires OnHint
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& Value) { FHelpFile = Value; }
    // Hands the command to the help viewer; false without a help file.
    bool HelpCommand(int Command, qintptr Data);
    // The first form the application owns.
    TCustomForm* MainForm() const;

    void ProcessMessages();
    // Asks the running event loop to end and returns at once; code after the call runs on.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Call inside a catch block: hands the exception being handled to OnException, or shows it
    // (an EAbort is silent).
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    int MessageBox(const QString& Text, const QString& Caption, int Flags);
    // Shows the hint of the control under the point (screen coordinates) again.
    void ActivateHint(const QPoint& CursorPos);

    void ModalStarted();
    void ModalFinished();

    TEvent<TObject*> OnHint;
    TExceptionEvent OnException;
    TEvent<TObject*> OnModalBegin;
    TEvent<TObject*> OnModalEnd;

private:
    friend class TApplicationEvents;
    void Dispatch(const std::function<void(class TApplicationEvents*)>& Each);

    QString FTitle;
    QString FHint;
    QString FHelpFile;
    bool FTerminated = false;
    QList<class TApplicationEvents*> FEvents;
};

// Hooks to the application's events for a form or data module; every instance hears them.
class TApplicationEvents : public TComponent {
    Q_OBJECT
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;

    TEvent<TObject*> OnHint;
    TExceptionEvent OnException;
    TEvent<TObject*> OnModalBegin;
    TEvent<TObject*> OnModalEnd;
};

// Cursor shapes as the platform numbers them.
enum TCursor { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crHourGlass = -11, crSQLWait = -17,
               crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21 };

class TScreen : public TComponent {
    Q_OBJECT
public:
    TScreen();

    int Cursor() const { return FCursor; }
    // Any cursor but crDefault overrides every window's until crDefault comes back.
    void SetCursor(int Value);
    // Cursors by number: the platform's shapes, and those a program installs (positive numbers).
    QCursor Cursors(int Index) const;
    void SetCursors(int Index, const QCursor& Value) { FCursors.insert(Index, Value); }
    int FormCount() const { return int(FForms.size()); }
    TCustomForm* Forms(int Index) const { return FForms.at(Index); }
    TCustomForm* ActiveForm() const;

private:
    friend class TCustomForm;
    int FCursor = crDefault;
    QHash<int, QCursor> FCursors;
    QList<TCustomForm*> FForms;
};

extern TApplication* const Application;
extern TScreen* const Screen;

// Runs Code; an exception goes to Application->HandleException and never further. Every event
// that Qt delivers to the layer passes through here.
void CallGuarded(TObject* Sender, const std::function<void()>& Code) noexcept;

}  // namespace vcl
