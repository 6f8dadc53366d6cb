#include "platform/application.h"

#include "platform/dialogs.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void TApplication::ShowException(const std::exception& error)
{
    QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Wystąpił nieoczekiwany błąd");
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) && !text.endsWith(QLatin1Char('?')))
        text += QLatin1Char('.');
    ShowErrorMessage(text);
}

void TApplication::ShowUnknownException()
{
    ShowErrorMessage(QStringLiteral("Wystąpił nieoczekiwany błąd."));
}
