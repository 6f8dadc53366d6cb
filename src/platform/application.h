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

// Runs one of the program's handlers on behalf of the toolkit (a slot, an
// overridden event handler) and shows an exception escaping it as notify()
// does.  The toolkit's libraries are built without exception support: an
// exception unwinding through their frames skips their clean-up and leaks
// or corrupts their state, so it is caught here, at the edge of our code,
// and the toolkit carries on as if the handler had returned.
template <typename THandler>
void RunGuarded(THandler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    } catch (...) {
        TApplication::ShowUnknownException();
    }
}
