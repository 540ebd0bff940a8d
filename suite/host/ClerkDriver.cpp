#include "suite/host/ClerkDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clerk {

namespace {

std::runtime_error Failure(const QString& Text) { return std::runtime_error(Text.toStdString()); }

QString Describe(const QWidget* Widget) {
    const QString name = Widget->objectName().isEmpty() ? QString::fromLatin1(Widget->metaObject()->className())
                                                        : Widget->objectName();
    const auto* button = qobject_cast<const QAbstractButton*>(Widget);
    return button ? name + u" \""_s + button->text() + u'"' : name;
}

QString DescribeWindow(QWidget* Window) {
    const QString text = MessageText(Window);
    return u'"' + Window->windowTitle() + u'"' + (text.isEmpty() ? QString() : u": "_s + text);
}

// A check box or radio button takes the press on its indicator, at its left.
QPoint PressPoint(const QWidget* Widget) {
    if (qobject_cast<const QCheckBox*>(Widget) || qobject_cast<const QRadioButton*>(Widget))
        return {qMin(8, Widget->width() / 2), Widget->height() / 2};
    return Widget->rect().center();
}

// The shown modal window no step has taken yet: Qt's active modal window, or a window whose
// modality was set after it was shown.
QWidget* NextModal(const QList<QPointer<QWidget>>& Answered) {
    QWidget* active = QApplication::activeModalWidget();
    if (active && active->isVisible() && !Answered.contains(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowModality() != Qt::NonModal && !Answered.contains(window))
            return window;
    return nullptr;
}

}  // namespace

void Click(QWidget* Widget) {
    if (!Widget || !Widget->isVisible())
        throw Failure(u"cannot click %1: it is not on screen"_s.arg(Widget ? Describe(Widget) : u"nothing"_s));
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != Widget->window() && !modal->isAncestorOf(Widget))
        throw Failure(u"cannot click %1: the window %2 stands in front of it"_s.arg(Describe(Widget), DescribeWindow(modal)));
    QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, PressPoint(Widget));
}

void Retype(QWidget* Widget, const QString& Text) {
    Click(Widget);
    QTest::keyClick(Widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Widget, Text);
}

void Type(QWidget* Widget, const QString& Text) { QTest::keyClicks(Widget, Text); }

void Key(QWidget* Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers) { QTest::keyClick(Widget, Key, Modifiers); }

void CloseBox(QWidget* Window) {
    QWindow* handle = Window->window()->windowHandle();
    if (!handle)
        throw Failure(u"cannot close %1: it has no window"_s.arg(Describe(Window)));
    QCloseEvent event;
    QCoreApplication::sendEvent(handle, &event);
}

QAbstractButton* Button(QWidget* Window, const QString& Caption) {
    for (QAbstractButton* button : Window->findChildren<QAbstractButton*>())
        if (button->isVisible() && QString(button->text()).remove(u'&') == Caption)
            return button;
    throw Failure(u"no button \"%1\" in %2"_s.arg(Caption, DescribeWindow(Window)));
}

QString MessageText(QWidget* Window) {
    const auto* box = qobject_cast<const QMessageBox*>(Window);
    return box ? box->text() : QString();
}

namespace {

QAbstractButton* AcceptButton(QWidget* Dialog) {
    for (const QDialogButtonBox* box : Dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
    throw Failure(u"%1 has no button that accepts"_s.arg(DescribeWindow(Dialog)));
}

}  // namespace

// The dialog fills its name field on its own while it reads the folder: the name is typed again
// until the dialog takes it.
void AnswerFileDialog(QWidget* Dialog, const QString& FileName) {
    auto* edit = Dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (!edit)
        throw Failure(u"%1 is not a file dialog"_s.arg(DescribeWindow(Dialog)));
    const QPointer<QWidget> dialog(Dialog);
    for (int attempt = 0; attempt < 5 && dialog && dialog->isVisible(); ++attempt) {
        QTest::qWait(100);
        Retype(edit, FileName);
        // The button rather than Enter: the name's completion list may have taken the keyboard.
        Click(AcceptButton(Dialog));
        WaitFor([&dialog] { return !dialog || !dialog->isVisible(); }, 2000);
    }
}

bool WaitFor(const std::function<bool()>& Done, int Milliseconds) { return QTest::qWaitFor(Done, Milliseconds); }

namespace {
// The one set of steps answering windows now; a second would close the first one's windows.
TModalSteps* Live = nullptr;
}  // namespace

TModalSteps::TModalSteps(int Milliseconds) : FDeadline(Milliseconds) {
    if (Live)
        throw std::logic_error("another set of modal steps is still answering windows");
    Live = this;
    Schedule();
}

TModalSteps::~TModalSteps() { Live = nullptr; }

// One timer at a time, started afresh on each poll, so a step's own modal loop still polls.
void TModalSteps::Schedule() {
    QTimer::singleShot(20, this, [this] { Poll(); });
}

void TModalSteps::Poll() {
    Schedule();
    FAnswered.removeIf([](const QPointer<QWidget>& W) { return !W || !W->isVisible(); });
    if (FDeadline.hasExpired()) {
        // Past the time allowed: whatever modal window still shows is closed.
        if (QWidget* stuck = QApplication::activeModalWidget()) {
            FProblems.append(u"still open after the time allowed: "_s + DescribeWindow(stuck));
            CloseBox(stuck);
        }
        return;
    }
    QWidget* window = NextModal(FAnswered);
    if (!window)
        return;
    FAnswered.append(window);
    if (FSteps.empty()) {
        FProblems.append(u"unexpected window "_s + DescribeWindow(window));
        CloseBox(window);
        return;
    }
    const TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    ++FDone;
    try {
        step(window);
    } catch (const std::exception& E) {
        FProblems.append(u"step %1 on %2: %3"_s.arg(FDone).arg(DescribeWindow(window), QString::fromUtf8(E.what())));
        if (FAnswered.contains(window) && window->isVisible())
            CloseBox(window);
    }
}

}  // namespace clerk
