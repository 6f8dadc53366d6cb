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

// Installs the test program's message handler.
void InstallQtWarningsAsFailures();
