#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <vector>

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

std::vector<const std::function<void()>*>& BeforeModalHandlers()
{
    static std::vector<const std::function<void()>*> handlers;
    return handlers;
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

TBeforeModalHook::TBeforeModalHook(std::function<void()> handler)
    : Handler(std::move(handler))
{
    BeforeModalHandlers().push_back(&Handler);
}

TBeforeModalHook::~TBeforeModalHook()
{
    auto& handlers = BeforeModalHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), &Handler), handlers.end());
}

void NotifyBeforeModal()
{
    // A handler may open no window, but copy the list all the same: a
    // handler that destroys a window would change it under the loop.
    const auto handlers = BeforeModalHandlers();
    for (const auto* handler : handlers)
        if (std::find(BeforeModalHandlers().begin(), BeforeModalHandlers().end(), handler) !=
            BeforeModalHandlers().end())
            (*handler)();
}
