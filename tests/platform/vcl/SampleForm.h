/*
 * Logs the events it receives by appending a word to Calls, and lets a test steer two handlers by
 * setting CloseAction and AcceptError beforehand. The controls are properties and the handlers are
 * invokable, which makes both reachable by name through Qt's meta-object. FormKeyPress logs
 * nothing: it changes the key instead.
 */
#pragma once
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timers.h"

#include <QStringList>

// The form of tests/platform/vcl/SampleForm.vfm, with a counter for each handler.
class TFrmMuestra : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TPanel* PnlTop MEMBER PnlTop STORED false)
    Q_PROPERTY(vcl::TEdit* EdtNombre MEMBER EdtNombre STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkActivo MEMBER ChkActivo STORED false)
    Q_PROPERTY(vcl::TComboBox* CmbTipo MEMBER CmbTipo STORED false)
    Q_PROPERTY(vcl::TButton* BtnAceptar MEMBER BtnAceptar STORED false)

public:
    using TForm::TForm;
    static QString ResourcePath() { return QStringLiteral(VELKOR_SOURCE_DIR "/tests/platform/vcl/SampleForm.vfm"); }

    // These pointers do not own their controls and stay null until they are assigned, directly or
    // through the properties of the same names.
    vcl::TPanel* PnlTop = nullptr;
    vcl::TEdit* EdtNombre = nullptr;
    vcl::TCheckBox* ChkActivo = nullptr;
    vcl::TComboBox* CmbTipo = nullptr;
    vcl::TButton* BtnAceptar = nullptr;
    QStringList Calls;

    Q_INVOKABLE void FormCreate(QObject*) { Calls.append(QStringLiteral("create")); }
    Q_INVOKABLE void FormShow(QObject*) { Calls.append(QStringLiteral("show")); }
    // Key is a reference, so the change goes back to the caller: 'x' comes back as the null
    // character, 'a' as 'b', and others unchanged.
    Q_INVOKABLE void FormKeyPress(QObject*, QChar& Key) {
        if (Key == u'x')
            Key = QChar();  // swallowed
        else if (Key == u'a')
            Key = u'b';
    }
    // Whatever action the caller proposed is overwritten by CloseAction.
    Q_INVOKABLE void FormClose(QObject*, vcl::TCloseAction& Action) {
        Calls.append(QStringLiteral("close"));
        Action = CloseAction;
    }
    Q_INVOKABLE void ChkActivoClick(QObject*) { Calls.append(QStringLiteral("check ") + (ChkActivo->Checked() ? u'1' : u'0')); }
    Q_INVOKABLE void CmbTipoChange(QObject*) { Calls.append(QStringLiteral("combo ") + CmbTipo->Text()); }
    Q_INVOKABLE void BtnAceptarClick(QObject*) {
        // Logged before the throw, so the click shows in Calls even when the handler fails.
        Calls.append(QStringLiteral("accept"));
        if (!AcceptError.isEmpty())
            throw vcl::Exception(AcceptError);
    }
    Q_INVOKABLE void RelojTimer(QObject*) { Calls.append(QStringLiteral("tick")); }

    vcl::TCloseAction CloseAction = vcl::caHide;
    QString AcceptError;
};

// A form whose resource the test writes, broken.
class TFrmRota : public vcl::TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};
