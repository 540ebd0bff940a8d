#pragma once
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

class QAbstractButton;

// Drives real windows the way a user does: mouse clicks and key presses as input events, modal
// windows answered while their own loops run, windows closed by their close box. The headless
// host and the journey tests share it.
namespace clerk {

// Presses and releases the left button over the middle of the widget. Raises std::runtime_error
// when the widget is not on screen or a modal window other than its own stands in front of it.
void Click(QWidget* Widget);
// Clicks the widget, selects its text and types Text key by key.
void Retype(QWidget* Widget, const QString& Text);
// Types Text key by key into the widget that has the focus in Widget's window.
void Type(QWidget* Widget, const QString& Text);
void Key(QWidget* Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers = {});
// Closes a top-level window as its close box does: the window system's close event.
void CloseBox(QWidget* Window);

// The shown button inside Window whose text, without '&', is Caption; raises std::runtime_error
// when there is none.
QAbstractButton* Button(QWidget* Window, const QString& Caption);
// The text of a message box; empty for any other window.
QString MessageText(QWidget* Window);
// Types the file name into a file dialog and presses its accepting button.
void AnswerFileDialog(QWidget* Dialog, const QString& FileName);
// Processes events until Done answers true or Milliseconds pass; answers Done().
bool WaitFor(const std::function<bool()>& Done, int Milliseconds = 10000);

// Answers the modal windows that come up, one step each and in order, from inside their own
// modal loops. A window that comes up when no step is left, or whose step raises, is noted in
// Problems and closed by its close box, as is any modal window still open once Milliseconds
// have passed. Only one may be alive at a time: constructing a second raises std::logic_error.
class TModalSteps : public QObject {
public:
    using TStep = std::function<void(QWidget* Window)>;

    explicit TModalSteps(int Milliseconds = 60000);
    ~TModalSteps() override;

    void Then(TStep Step) { FSteps.push_back(std::move(Step)); }
    int Done() const { return FDone; }
    int Pending() const { return int(FSteps.size()); }
    const QStringList& Problems() const { return FProblems; }

private:
    void Poll();
    void Schedule();

    std::deque<TStep> FSteps;
    QList<QPointer<QWidget>> FAnswered;  // modal windows a step has taken, while they show
    QStringList FProblems;
    QDeadlineTimer FDeadline;
    int FDone = 0;
};

}  // namespace clerk
