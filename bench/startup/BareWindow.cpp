// The peer of the start-up benchmark: a bare Qt window, shown and painted; writes one line to
// standard output when it is.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("VELKOR ZUZ"));
    window.resize(673, 688);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    std::puts("shown");
    std::fflush(stdout);
    return 0;
}
