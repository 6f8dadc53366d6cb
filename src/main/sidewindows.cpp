// The rules window and the About box, opened from the "Pomoc" menu.
#include "main/mainform.h"

#include "about/aboutbox.h"
#include "help/helpform.h"
#include "platform/dialogs.h"

#include <memory>

namespace {

// A new window at every opening, shown modally and destroyed afterwards, so
// nothing carries over from one opening to the next.
template <typename TWindow>
void ShowModalWindow(TAnnouncer* listener)
{
    NotifyBeforeModal();
    auto window = std::make_unique<TWindow>(nullptr);
    if (listener)
        listener->SideWindowOpening(*window);
    window->exec();
}

}  // namespace

void TMainForm::Zasadygry1Click(QObject*)
{
    // A running game is paused first and stays paused afterwards.
    if (GameState() == TGameState::Running)
        Pauza1Click(nullptr);
    ShowModalWindow<THelpForm>(Listener.get());
}

void TMainForm::Oprogramie1Click(QObject*)
{
    if (GameState() == TGameState::Running)
        Pauza1Click(nullptr);
    ShowModalWindow<TAboutBox>(Listener.get());
}
