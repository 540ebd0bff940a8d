#pragma once
#include "platform/vcl/Component.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

namespace vcl {

class TCustomForm;

// Modal results and the answers of message boxes (the same numbers on the platform).
enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};
constexpr int IDOK = mrOk, IDCANCEL = mrCancel, IDABORT = mrAbort, IDRETRY = mrRetry, IDIGNORE = mrIgnore,
              IDYES = mrYes, IDNO = mrNo;

// Message-box flags: buttons in the low nibble, icon in the next.
constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
              MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONHAND = MB_ICONERROR, MB_ICONSTOP = MB_ICONERROR,
              MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = MB_ICONWARNING,
              MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = MB_ICONINFORMATION;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = QList<TMsgDlgBtn>;

// One dialog as the service sees it.
struct TDialogCall {
    enum TKind { dkMessage, dkShowModal, dkOpenFile, dkSaveFile };
    TKind Kind = dkMessage;
    QString Text;
    QString Caption;
    TMsgDlgType Icon = mtCustom;
    QList<int> Buttons;          // the modal result of each button offered, in order
    QObject* Subject = nullptr;  // the form shown modally or the file dialog
};

// Every dialog of the layer goes through the installed service: the real one runs Qt dialogs,
// tests install a scripted one.
class TDialogService {
public:
    virtual ~TDialogService() = default;
    // Answers the modal result of the button chosen (for file dialogs: mrOk or mrCancel).
    virtual int Run(const TDialogCall& Call) = 0;
};

TDialogService& DialogService();
// Installs a service and answers the one it replaces (null restores the real one).
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service);

// Records every dialog and answers from a script; an unscripted dialog answers its first button.
class TScriptedDialogs : public TDialogService {
public:
    using TAnswer = std::function<int(const TDialogCall&)>;

    void Answer(int ModalResult);
    void Answer(TAnswer Answer);
    const QList<TDialogCall>& Calls() const { return FCalls; }
    int Run(const TDialogCall& Call) override;

private:
    QList<TDialogCall> FCalls;
    std::deque<TAnswer> FScript;
};

// Installs a scripted service for the lifetime of the object.
class TScriptedDialogsScope {
public:
    TScriptedDialogsScope();
    ~TScriptedDialogsScope();
    TScriptedDialogs& operator*() const { return *FDialogs; }
    TScriptedDialogs* operator->() const { return FDialogs; }

private:
    TScriptedDialogs* FDialogs;
    std::unique_ptr<TDialogService> FPrevious;
};

void ShowMessage(const QString& Msg);
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx = 0);
// Windows-style flags (MB_...); answers IDOK, IDYES...
int MessageBox(const QString& Text, const QString& Caption, int Flags);

class TOpenDialog : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)
    Q_PROPERTY(QString Filter MEMBER FFilter)
    Q_PROPERTY(QString InitialDir MEMBER FInitialDir)
    Q_PROPERTY(QString DefaultExt MEMBER FDefaultExt)
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(int FilterIndex MEMBER FFilterIndex)

public:
    explicit TOpenDialog(TComponent* AOwner);

    // True when the user chose a file; FileName holds it.
    bool Execute();
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    QString Filter() const { return FFilter; }
    // "Description|pattern" pairs joined by "|".
    void SetFilter(const QString& Value) { FFilter = Value; }
    QString Title() const { return FTitle; }
    QString InitialDir() const { return FInitialDir; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value) { FDefaultExt = Value; }

protected:
    virtual TDialogCall::TKind Kind() const { return TDialogCall::dkOpenFile; }

private:
    QString FFileName, FFilter, FInitialDir, FDefaultExt, FTitle;
    int FFilterIndex = 1;
};

class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    using TOpenDialog::TOpenDialog;

protected:
    TDialogCall::TKind Kind() const override { return TDialogCall::dkSaveFile; }
};

}  // namespace vcl
