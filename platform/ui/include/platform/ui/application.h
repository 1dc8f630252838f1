#pragma once
// The Qt application object of a program on the window layer. It keeps one
// rule of Windows that Qt does not: a click moves the keyboard focus only to
// a window that takes it itself. Qt hands the focus to the nearest parent
// widget that takes clicks, so a click on a list's header would move the
// focus to the list and end an edit open in it; here the focus stays.
#include <QApplication>

namespace platform::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform::ui
