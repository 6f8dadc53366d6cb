// The application object: its title and its handling of exceptions that
// escape an event handler.
#pragma once

#include <QApplication>

#include <exception>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // An exception escaping any event handler is shown in the standard
    // error box and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(const std::exception& error);
    static void ShowUnknownException();
};
