// The measured side of the start-up benchmark: the menu host as it starts for the clerk (settings,
// host window, module loaded and logged in), writing one line to standard output once the main
// form is shown and painted; then it unloads the module.
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    THostWindow window(THostSettings::Read(QCoreApplication::arguments()));
    window.show();
    if (!window.LoadModule() || !QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    if (!window.ModuleForm()->isVisible())
        return 1;
    std::puts("shown");
    std::fflush(stdout);
    window.UnloadModule();
    return 0;
}
