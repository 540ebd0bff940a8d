#include "ComponentFixtures.h"
#include "SampleForm.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Initialised before main, so the class and its resource are known before a test asks for the
// form.
const bool Registered = RegisterClass<TFrmMuestra>(TFrmMuestra::ResourcePath());

// The form gets no owner, so the unique_ptr alone frees it. Creation also shows it, which is why
// tests that call ShowModal hide it first.
std::unique_ptr<TFrmMuestra> NewSample() { return std::unique_ptr<TFrmMuestra>(CreateForm<TFrmMuestra>(nullptr)); }

// Sends a press without a release. The event can live on the stack because sendEvent delivers it
// before returning and does not take ownership.
void SendKey(QWidget* Widget, int Key, const QString& Text) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Widget, &press);
}

}  // namespace

TEST(Forms, SampleResourceRoundTripsUnchanged) {
    ASSERT_TRUE(Registered);
    auto form = NewSample();
    EXPECT_EQ(WriteComponentResource(form.get()), LoadResourceText(TFrmMuestra::ResourcePath()));
}

TEST(Forms, RendersOffscreenWithItsWidgetTree) {
    auto form = NewSample();
    QWidget* window = form->Widget();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Reporte de Prueba"_s);
    EXPECT_EQ(window->size(), QSize(400, 300));
    // alTop takes the full width, alClient the rest; the edit sits on the top panel.
    EXPECT_EQ(form->PnlTop->Widget()->geometry(), QRect(0, 0, 400, 41));
    auto* client = static_cast<TPanel*>(form->FindComponent(u"PnlClient"_s));
    // The top panel uses 41 of the 300 pixels, which leaves 259 for the client panel.
    EXPECT_EQ(client->Widget()->geometry(), QRect(0, 41, 400, 259));
    EXPECT_EQ(form->EdtNombre->Widget()->parentWidget(), form->PnlTop->Widget());
    EXPECT_EQ(form->BtnAceptar->Widget()->parentWidget(), client->Widget());
    auto* label = qobject_cast<QLabel*>(static_cast<TControl*>(form->FindComponent(u"LblNombre"_s))->Widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), form->EdtNombre->Widget());
    EXPECT_EQ(qobject_cast<QPushButton*>(form->BtnAceptar->Widget())->text(), u"&Aceptar"_s);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(form->ChkActivo->Widget())->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(form->CmbTipo->Widget())->currentText(), u"Normal"_s);
    EXPECT_EQ(form->EdtNombre->Widget()->font().family(), u"Arial"_s);  // inherited from the form
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QString png = QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleForm.png"_s);
    ASSERT_TRUE(window->grab().save(png));
    // Reading the file back shows that a decodable image was written, not merely that save
    // returned true.
    EXPECT_FALSE(QImage(png).isNull());
}

TEST(Forms, AnchorsFollowTheParentsSize) {
    auto form = NewSample();
    form->SetClientWidth(500);
    form->SetClientHeight(340);
    // The client panel is now 500 by 299, so 500 - 409 - 75 leaves 16 pixels on the right and 299
    // - 258 - 25 leaves 16 below. The position is relative to that panel, not to the form.
    EXPECT_EQ(form->BtnAceptar->BoundsRect(), QRect(409, 258, 75, 25));  // right and bottom kept
    EXPECT_EQ(form->EdtNombre->Width(), 121);
    form->Constraints()->SetMaxWidth(450);  // the form shrinks to its limits
    EXPECT_EQ(form->Width(), 450);
}

TEST(Forms, OnCreateThenOnShowOnceEvenWhenTheHostReparents) {
    // Locals are destroyed in reverse order, so host has to be declared first: once the form's
    // widget is its child, destroying host first would delete that widget under the form.
    QWidget host;  // the host frees the form before its window
    auto form = NewSample();
    EXPECT_EQ(form->Calls, QStringList({u"create"_s, u"show"_s}));
    form->Widget()->setParent(&host);
    // Qt hides a widget when its parent changes, so it has to be shown again. This second show
    // must not fire OnShow.
    form->Widget()->show();
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Calls.count(u"show"_s), 1);
    EXPECT_NE(form->Handle(), 0);
}

TEST(Forms, CheckBoxClicksOnEveryChangeOfCheckedComboOnlyOnTheUsersChoice) {
    auto form = NewSample();
    form->Calls.clear();  // loading Checked = True from the resource clicked nothing
    form->ChkActivo->SetChecked(false);
    form->ChkActivo->SetChecked(false);  // no change, no click
    // The widget's click turns the box back on, which logs "check 1" after the "check 0" of the
    // first SetChecked.
    qobject_cast<QCheckBox*>(form->ChkActivo->Widget())->click();
    form->CmbTipo->SetItemIndex(1);
    // Returns the selection to the first entry, so the Down key further on moves to index 1,
    // "Extra". None of these three changes by code may log a combo entry.
    form->CmbTipo->SetText(u"Normal"_s);
    form->CmbTipo->Items()->Add(u"Otra"_s);
    EXPECT_EQ(form->Calls, QStringList({u"check 0"_s, u"check 1"_s}));
    SendKey(form->CmbTipo->Widget(), Qt::Key_Down, {});
    EXPECT_EQ(form->Calls.last(), u"combo Extra"_s);
    EXPECT_EQ(form->CmbTipo->ItemIndex(), 1);
}

TEST(Forms, KeyPreviewSeesKeysFirst) {
    auto form = NewSample();
    auto* edit = qobject_cast<QLineEdit*>(form->EdtNombre->Widget());
    SendKey(edit, Qt::Key_X, u"x"_s);  // cleared by the form: consumed
    SendKey(edit, Qt::Key_A, u"a"_s);  // changed by the form
    SendKey(edit, Qt::Key_C, u"c"_s);
    // The x never reaches the edit, the a arrives as b and the c passes as it is, which gives
    // "bc".
    EXPECT_EQ(form->EdtNombre->Text(), u"bc"_s);
}

TEST(Forms, ExceptionsOfEventsGoToTheApplication) {
    TScriptedDialogsScope dialogs;
    Application->SetTitle(u"Prueba"_s);
    auto form = NewSample();
    // Makes the button's accept handler raise an exception with this text. It is shown with a full
    // stop added, under the application's title.
    form->AcceptError = u"Falta el periodo"_s;
    qobject_cast<QPushButton*>(form->BtnAceptar->Widget())->click();  // no exception reaches Qt
    form->AcceptError.clear();
    ASSERT_EQ(dialogs->Calls().size(), 1);
    EXPECT_EQ(dialogs->Calls()[0].Text, u"Falta el periodo."_s);
    EXPECT_EQ(dialogs->Calls()[0].Caption, u"Prueba"_s);
    EXPECT_EQ(dialogs->Calls()[0].Icon, mtError);
    CallGuarded(nullptr, [] { Abort(); });  // silent
    QString seen;
    // With a handler set no dialog appears, so the count of calls stays at 1. A standard exception
    // is handed over as an Exception with its what() text, here without a full stop.
    Application->OnException = [&](QObject*, Exception* E) { seen = E->Message(); };
    CallGuarded(nullptr, [] { throw std::runtime_error("bad"); });
    // The handler refers to the local string, and Application outlives this test, so it must not
    // stay installed.
    Application->OnException = nullptr;
    EXPECT_EQ(seen, u"bad"_s);
    EXPECT_EQ(dialogs->Calls().size(), 1);
}

TEST(Forms, ScriptedDialogAnswersShowModalAndMessageBox) {
    TScriptedDialogsScope dialogs;
    TApplicationEvents events(nullptr);
    QStringList modal;
    events.OnModalBegin = [&](QObject*) { modal.append(u"begin"_s); };
    events.OnModalEnd = [&](QObject*) { modal.append(u"end"_s); };
    auto form = NewSample();
    form->Hide();
    // Answers are used in the order given: this one for ShowModal, IDNO for the message box. The
    // function runs in place of the modal loop, and by returning mrNone leaves the result to the
    // form, where the click has set mrOk.
    dialogs->Answer([&](const TDialogCall& Call) {
        form->EdtNombre->SetText(u"Ana"_s);
        static_cast<TFrmMuestra*>(Call.Subject)->BtnAceptar->Click();  // sets mrOk
        return int(mrNone);
    });
    dialogs->Answer(IDNO);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(MessageBox(u"¿Continuar?"_s, u"Nómina"_s, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(dialogs->Calls().size(), 2);
    EXPECT_EQ(dialogs->Calls()[0].Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(dialogs->Calls()[0].Caption, u"Reporte de Prueba"_s);
    EXPECT_EQ(dialogs->Calls()[1].Text, u"¿Continuar?"_s);
    EXPECT_EQ(dialogs->Calls()[1].Caption, u"Nómina"_s);
    EXPECT_EQ(dialogs->Calls()[1].Icon, mtConfirmation);
    EXPECT_EQ(dialogs->Calls()[1].Buttons, QList<int>({mrYes, mrNo}));
    EXPECT_EQ(form->EdtNombre->Text(), u"Ana"_s);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(modal, QStringList({u"begin"_s, u"end"_s}));
    // Skips the "create" and "show" logged when the form was made; what follows belongs to the
    // modal run.
    EXPECT_EQ(form->Calls.mid(2), QStringList({u"show"_s, u"accept"_s, u"close"_s}));
}

TEST(Forms, RealModalLoopEndsOnModalResultAndOnClose) {
    auto form = NewSample();
    form->Hide();
    // A zero timer fires only once an event loop runs, so the click happens inside ShowModal,
    // after the form is up.
    QTimer::singleShot(0, form->BtnAceptar, [&] { form->BtnAceptar->Click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // A close refused by OnClose keeps the modal loop running until the next answer.
    form->CloseAction = caNone;
    QTimer::singleShot(0, form.get(), [&] {
        form->Close();
        // Queued from within the first callback, so it runs in the same modal loop, which shows
        // that the refused close did not end it. Only then is closing allowed and a result set.
        QTimer::singleShot(0, form.get(), [&] {
            form->CloseAction = caHide;
            form->SetModalResult(mrCancel);
        });
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // One close for the accepted run, one refused and one for the cancel.
    EXPECT_EQ(form->Calls.count(u"close"_s), 3);
}

// The window system's close (the close box) and a hide behind the layer's back both end the
// real modal loop: close query, OnClose, mrCancel, hidden. A refused query keeps it open.
TEST(Forms, RealModalLoopEndsWhenTheWindowSystemClosesTheWindow) {
    auto form = NewSample();
    form->Hide();
    int queries = 0;
    bool refuse = true;
    form->OnCloseQuery = [&](QObject*, bool& CanClose) {
        ++queries;
        CanClose = !refuse;
    };
    const auto closeBox = [&] {
        QCloseEvent close;  // what the platform plugin sends when the close box is clicked
        QCoreApplication::sendEvent(form->Widget()->windowHandle(), &close);
    };
    int steps = 0;
    QTimer::singleShot(0, form.get(), [&] {
        ++steps;
        closeBox();
        QTimer::singleShot(0, form.get(), [&] {
            ++steps;
            EXPECT_TRUE(form->Widget()->isVisible());  // refused: still on screen
            refuse = false;
            closeBox();
        });
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(form->Calls.count(u"close"_s), 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Widget()->isVisible());

    bool hidden = false;
    QTimer::singleShot(0, form.get(), [&] {
        hidden = true;
        form->Widget()->hide();
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(form->Calls.count(u"close"_s), 2);
    EXPECT_FALSE(form->Visible());
}

// An error of OnShow reaches the caller of Show and ShowModal; the form is not left on screen.
TEST(Forms, OnShowErrorReachesTheCallerAndTheFormStaysHidden) {
    TScriptedDialogsScope dialogs;
    auto form = NewSample();
    form->Hide();
    form->OnShow = [](QObject*) { throw Exception(u"Sin datos"_s); };
    for (const bool modal : {false, true}) {
        try {
            modal ? void(form->ShowModal()) : form->Show();
            ADD_FAILURE() << "no error, modal " << modal;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Sin datos"_s);
        }
        EXPECT_FALSE(form->Visible()) << modal;
        EXPECT_FALSE(form->Widget()->isVisible()) << modal;
        EXPECT_FALSE(form->Modal());
    }
    EXPECT_TRUE(dialogs->Calls().isEmpty());  // nothing shown: neither the error nor the form
}

TEST(Forms, BadResourceLeavesNothingRegistered) {
    const QString path = QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"Rota.vfm"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("object FrmRota: TFrmRota\n  object B: TButton\n    Caption = 1\n  end\nend\n");
    file.close();
    ASSERT_TRUE(RegisterClass<TFrmRota>(path));
    // Taken before the attempt because other components may already belong to Application; only a
    // difference would mean a half-built form was left behind.
    const int components = Application->ComponentCount(), forms = Screen->FormCount();
    try {
        CreateForm<TFrmRota>(Application);
        ADD_FAILURE();
    } catch (const EFormResourceError& E) {
        EXPECT_EQ(E.Message(), u"Error reading "_s + path + u", line 3, component B: A string expected, found an integer"_s);
    }
    EXPECT_EQ(Application->ComponentCount(), components);
    EXPECT_EQ(Screen->FormCount(), forms);
}

TEST(Timers, FireOnTheUiThreadWhileEnabled) {
    auto form = NewSample();
    auto* timer = static_cast<TTimer*>(form->FindComponent(u"Reloj"_s));
    EXPECT_FALSE(timer->Enabled());
    timer->SetInterval(1);
    timer->SetEnabled(true);
    QEventLoop loop;
    // A fallback: if the timer never fires, the loop ends after two seconds and the count of 0
    // fails the test instead of hanging it.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    int ticks = 0;
    // Setting the handler after enabling the timer loses no tick, since timers fire only while the
    // loop runs.
    timer->OnTimer = [&](QObject*) {
        ++ticks;
        loop.quit();
    };
    loop.exec();
    // The handler refers to loop and ticks, which are destroyed before the form that holds the
    // timer.
    timer->SetEnabled(false);
    EXPECT_EQ(ticks, 1);
}

TEST(Application, TerminateIsDeferred) {
    // The statement runs in a child process, so ending the application there does not affect the
    // other tests. Exit code 0 means success, 2 that Terminate cut the callback short or was not
    // recorded, and 3 that the loop was still running after five seconds.
    EXPECT_EXIT(
        {
            bool after = false;
            QTimer::singleShot(0, [&] {
                Application->Terminate();
                after = true;  // code after Terminate still runs
            });
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            QCoreApplication::exec();
            std::_Exit(after && Application->Terminated() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
