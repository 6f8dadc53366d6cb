// Qt's warnings are faults in the tests: the test program's message
// handler fails the running test on any warning, critical message or fatal
// error Qt writes.  A test that provokes one on purpose holds a
// TExpectedQtWarnings while it does, and may look at what was written.
#pragma once

#include <QString>
#include <QStringList>

class TExpectedQtWarnings {
public:
    TExpectedQtWarnings();
    ~TExpectedQtWarnings();
    TExpectedQtWarnings(const TExpectedQtWarnings&) = delete;
    TExpectedQtWarnings& operator=(const TExpectedQtWarnings&) = delete;

    // The warnings written while this object lived, in their order.
    QStringList Messages;

    // The innermost one alive, or null.
    static TExpectedQtWarnings* Current();

private:
    TExpectedQtWarnings* Outer;
};

// The offscreen platform of the tests cannot do all that a menu or a
// message box asks of a window system (raise it, grab the keyboard for it,
// pass its fixed size on) and says so each time.  A test that opens one
// holds this scope: it takes exactly those lines and fails the test on any
// other warning.
class TOffscreenLimits {
public:
    TOffscreenLimits() = default;
    ~TOffscreenLimits();
    TOffscreenLimits(const TOffscreenLimits&) = delete;
    TOffscreenLimits& operator=(const TOffscreenLimits&) = delete;

private:
    TExpectedQtWarnings Expected;
};

// Installs the test program's message handler.
void InstallQtWarningsAsFailures();
