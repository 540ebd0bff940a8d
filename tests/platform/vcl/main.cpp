#include <QApplication>

#include <gtest/gtest.h>

// Widgets need the application object before any test creates a control.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
