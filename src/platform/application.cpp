#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <cstdio>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunGuarded("obsługi zdarzenia", [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void TApplication::ReportFault(const char* doing, const std::exception* error)
{
    std::fprintf(stderr, "kranolit: błąd podczas %s: %s\n", doing, error ? error->what() : "nieznany wyjątek");
    std::fflush(stderr);
    QString text = QStringLiteral("Wystąpił nieoczekiwany błąd podczas %1.").arg(QString::fromUtf8(doing));
    if (const auto* own = dynamic_cast<const EKranolitError*>(error))
        text += QStringLiteral("\n\n") + QString::fromUtf8(own->what());
    ShowErrorMessage(text);
}
