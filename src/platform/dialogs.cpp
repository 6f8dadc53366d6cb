#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString& Title()
{
    static QString title;
    return title;
}

TMessageSink& Sink()
{
    static TMessageSink sink;
    return sink;
}

std::function<void()>& BeforeModal()
{
    static std::function<void()> handler;
    return handler;
}

void Show(TMessageKind kind, const QString& text)
{
    NotifyBeforeModal();
    if (Sink()) {
        Sink()(kind, text);
        return;
    }
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ApplicationTitle(),
                    text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

const QString& ApplicationTitle()
{
    return Title();
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}

void ShowMessage(const QString& text)
{
    Show(TMessageKind::Information, text);
}

void ShowErrorMessage(const QString& text)
{
    Show(TMessageKind::Error, text);
}

TMessageSink SetMessageSink(TMessageSink sink)
{
    TMessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void SetBeforeModalHandler(std::function<void()> handler)
{
    BeforeModal() = std::move(handler);
}

void NotifyBeforeModal()
{
    if (BeforeModal())
        BeforeModal()();
}
