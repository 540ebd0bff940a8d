#pragma once
#include "suite/host/HostSettings.h"
#include "suite/host/ModuleLibrary.h"

#include <QMainWindow>
#include <QPointer>

#include <future>
#include <memory>

// The menu host's main window: it launches one module and embeds its main form in its area.
class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THostWindow(const THostSettings& Settings);
    ~THostWindow() override;

    // Loads the module library, starts a menu session and writes its launch token, starts the
    // module and embeds its main form; reports a failure and answers false.
    bool LoadModule();
    // Unloads the module and then its library; nothing when none is loaded.
    void UnloadModule();
    QWidget* ModuleForm() const { return FForm; }
    QWidget* Area() const { return FArea; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ForwardSize();
    void Report(const QString& Message);

    // The font configuration, read beside the module's start-up: the module's form needs it
    // first when it lays out its texts.
    std::future<void> FFontConfig;
    THostSettings FSettings;
    std::unique_ptr<TModuleLibrary> FModule;
    QWidget* FArea;
    QPointer<QWidget> FForm;
};
