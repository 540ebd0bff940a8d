/*
 * Turns message boxes, modal forms and file dialogs into TDialogCall records and passes each to
 * one process-wide service. The free functions and TOpenDialog::Execute fill in the record, and
 * the installed service answers with a modal result. The default service runs Qt dialogs and
 * translates between modal results and Qt buttons in both directions. A scripted service can take
 * its place and answers from a queue without showing a dialog. The installed service is shared
 * state, so a replacement affects every later caller until it is swapped back.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"

#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TOpenDialog, TSaveDialog>();

QMessageBox::StandardButton QtButton(int ModalResult) {
    switch (ModalResult) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrAll: return QMessageBox::YesToAll;
    case mrNoToAll: return QMessageBox::NoToAll;
    case mrYesToAll: return QMessageBox::YesToAll;
    default: return QMessageBox::Help;
    }
}

QMessageBox::Icon QtIcon(TMsgDlgType Type) {
    switch (Type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// "Texto|*.txt|Todos|*.*" becomes "Texto (*.txt);;Todos (*.*)".
QString QtFilter(const QString& Filter) {
    const QStringList parts = Filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts[i] + u" ("_s + QString(parts[i + 1]).replace(u';', u' ') + u')');
    return out.join(u";;"_s);
}

class TQtDialogService : public TDialogService {
public:
    int Run(const TDialogCall& Call) override {
        switch (Call.Kind) {
        case TDialogCall::dkMessage: {
            QMessageBox box(QtIcon(Call.Icon), Call.Caption, Call.Text);
            for (int button : Call.Buttons)
                box.addButton(QtButton(button));
            const int chosen = box.exec();
            // Qt reports its own button code, so the offered results are mapped again until one
            // matches. A code that matches none of them counts as a cancel.
            for (int button : Call.Buttons)
                if (QtButton(button) == chosen)
                    return button;
            return mrCancel;
        }
        // The cast is unchecked: Subject must be a TCustomForm here and a TOpenDialog in the file
        // cases below.
        case TDialogCall::dkShowModal:
            return static_cast<TCustomForm*>(Call.Subject)->RunModalLoop();
        case TDialogCall::dkOpenFile:
        case TDialogCall::dkSaveFile: {
            auto* dialog = static_cast<TOpenDialog*>(Call.Subject);
            // A file name already set wins over InitialDir, so Qt opens in its folder with that
            // file preselected.
            const QString dir = dialog->FileName().isEmpty() ? dialog->InitialDir() : dialog->FileName();
            const QString name = Call.Kind == TDialogCall::dkOpenFile
                                     ? QFileDialog::getOpenFileName(nullptr, Call.Caption, dir, QtFilter(dialog->Filter()))
                                     : QFileDialog::getSaveFileName(nullptr, Call.Caption, dir, QtFilter(dialog->Filter()));
            // Qt returns an empty name when the user cancels; leaving here keeps the dialog's
            // previous FileName.
            if (name.isEmpty())
                return mrCancel;
            dialog->SetFileName(name);
            return mrOk;
        }
        }
        return mrCancel;
    }
};

// The local static is built on first use, so a dialog opened during static initialisation still
// finds a service. Returning the pointer by reference lets SetDialogService replace it in place.
std::unique_ptr<TDialogService>& Installed() {
    static std::unique_ptr<TDialogService> service = std::make_unique<TQtDialogService>();
    return service;
}

// Only the low nibble counts: MB_YESNO | MB_ICONWARNING is 0x34, which gives 0x4 here and {mrYes,
// mrNo}, while IconOf reads 0x30.
QList<int> ButtonResults(int Flags) {
    switch (Flags & 0xF) {
    case MB_OKCANCEL: return {mrOk, mrCancel};
    case MB_ABORTRETRYIGNORE: return {mrAbort, mrRetry, mrIgnore};
    case MB_YESNOCANCEL: return {mrYes, mrNo, mrCancel};
    case MB_YESNO: return {mrYes, mrNo};
    case MB_RETRYCANCEL: return {mrRetry, mrCancel};
    default: return {mrOk};
    }
}

TMsgDlgType IconOf(int Flags) {
    switch (Flags & 0xF0) {
    case MB_ICONERROR: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    default: return mtCustom;
    }
}

}  // namespace

TDialogService& DialogService() { return *Installed(); }

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service) {
    // The old service is moved out before the assignment, which would otherwise destroy it; the
    // caller now owns it.
    std::unique_ptr<TDialogService> previous = std::move(Installed());
    Installed() = Service ? std::move(Service) : std::make_unique<TQtDialogService>();
    return previous;
}

void TScriptedDialogs::Answer(int ModalResult) {
    FScript.push_back([ModalResult](const TDialogCall&) { return ModalResult; });
}

void TScriptedDialogs::Answer(TAnswer Answer) { FScript.push_back(std::move(Answer)); }

int TScriptedDialogs::Run(const TDialogCall& Call) {
    FCalls.append(Call);
    if (FScript.empty())
        return Call.Buttons.isEmpty() ? mrCancel : Call.Buttons.first();
    // The entry leaves the queue before it runs, so an answer that opens another dialog takes the
    // next entry and not itself.
    TAnswer answer = std::move(FScript.front());
    FScript.pop_front();
    return answer(Call);
}

// The installed pointer owns the scripted service; FDialogs only observes it. Nested scopes must
// end in reverse order, since each one puts back the service it found.
TScriptedDialogsScope::TScriptedDialogsScope() : FDialogs(new TScriptedDialogs) {
    FPrevious = SetDialogService(std::unique_ptr<TDialogService>(FDialogs));
}

TScriptedDialogsScope::~TScriptedDialogsScope() { SetDialogService(std::move(FPrevious)); }

void ShowMessage(const QString& Msg) {
    DialogService().Run({TDialogCall::dkMessage, Msg, Application->Title(), mtCustom, {mrOk}, nullptr});
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int) {
    static const char* const captions[] = {"Advertencia", "Error", "Información", "Confirmar", ""};
    // Indexed by TMsgDlgBtn, as captions is by TMsgDlgType, so both tables must follow the order
    // of their enums: {mbYes, mbNo} becomes {6, 7}.
    static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    QList<int> buttons;
    for (TMsgDlgBtn b : Buttons)
        if (b != mbHelp)
            buttons.append(results[b]);
    const QString caption = DlgType == mtCustom ? Application->Title() : QString::fromUtf8(captions[DlgType]);
    return DialogService().Run({TDialogCall::dkMessage, Msg, caption, DlgType, buttons, nullptr});
}

int MessageBox(const QString& Text, const QString& Caption, int Flags) {
    return DialogService().Run({TDialogCall::dkMessage, Text, Caption, IconOf(Flags), ButtonResults(Flags), nullptr});
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

// The virtual Kind() is what separates opening from saving. Passing this as Subject lets the
// service store the chosen name before it answers mrOk.
bool TOpenDialog::Execute() { return DialogService().Run({Kind(), {}, FTitle, mtCustom, {mrOk, mrCancel}, this}) == mrOk; }

}  // namespace vcl
