// The application object and the one policy for faults in the program's
// handlers: the player is told in Polish what we were doing when it failed,
// the technical text goes to standard error, and the program goes on.
#pragma once

#include <QApplication>
#include <QKeyEvent>

#include <exception>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Which keys act once a press in every window of the program: their
    // repeats go nowhere.  Set by the program (the game's key table).
    using TKeyRule = bool (*)(const QKeyEvent& key);
    static void SetActsOncePerPress(TKeyRule rule);

    // Shows every key event to the held keys (heldkeys.h) first; lets the
    // repeats of a held key that acts once a press go no further, and
    // hands the others' on as the program's own events, past assistive
    // technology.  Also the
    // last net for an exception that escapes an event handler not run
    // through RunGuarded (below), as the main window's handlers are.  By
    // the time it arrives here it has unwound through the toolkit's frames,
    // which RunGuarded exists to prevent: it is still reported and the
    // program goes on, but the toolkit's state may have suffered.
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports a fault met while `doing` (a Polish phrase that follows
    // "podczas": "przepływu wody"); `error` is null for an exception of
    // unknown type.
    static void ReportFault(const char* doing, const std::exception* error);
};

// Runs one of the program's handlers on behalf of the toolkit (a slot, an
// overridden event handler) and reports an exception escaping it.  The
// toolkit's libraries are built without exception support: an exception
// unwinding through their frames skips their clean-up and leaks or
// corrupts their state, so it is caught here, at the edge of our code, and
// the toolkit carries on as if the handler had returned.
template <typename THandler>
void RunGuarded(const char* doing, THandler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        TApplication::ReportFault(doing, &error);
    } catch (...) {
        TApplication::ReportFault(doing, nullptr);
    }
}
