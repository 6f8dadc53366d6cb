// The announcer of a main window while assistive technology listens: it
// turns what the window says happened into what a screen reader is told,
// through Qt's own accessibility events on the interfaces of the game's
// tree (tree.h), in the words of spoken.h.  It alone sends the game's
// events, and it alone remembers what was told: the messages in their
// slots, whether a cell has the focus, the pacing of the focus while an
// arrow is held or pressed in a quick row, the board's edge, the result
// of the last game, the news that waits for the window to be active again.
#pragma once

#include "accessibility/speechclock.h"
#include "accessibility/tree.h"
#include "main/listener.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <bitset>
#include <optional>

class TScreenReaderAnnouncer : public QObject, public TAnnouncer {
public:
    explicit TScreenReaderAnnouncer(TMainForm& form);

    void GameStarted() override;
    void PaceChosen(TPace pace) override;
    void SoundsChosen(bool wanted, bool on) override;
    void Dropped(TCell cell, const TDrop& drop) override;
    void Ticked(const TTick& tick) override;
    void PauseChanged() override;
    void StatusChanged() override;
    QString GameEnded() override;
    void CursorMoved(bool atEdge, bool held) override;
    void ArrowReleased() override;
    void CursorHidden() override;
    bool KeyAsked(int key, bool held) override;
    void MenuShown(QMenu& menu) override;
    void MenusClosed() override;
    void ActivationChanged() override;
    void SideWindowOpening(QWidget& window) override;

    // Whether the event going to assistive technology now is one of an
    // announcer's.
    static bool Telling();

    // A move of the cursor this many milliseconds or less after the one
    // before is told once the arrow has come up.
    static constexpr int FocusPause = 150;
    // How long an arrow must stay up to count as let go: an X server
    // repeats a held key as a release and a press together.
    static constexpr int KeyUpPause = 60;
    // How long the window must have been active before news is told: a
    // screen reader speaks the window and its focus as it comes back, and
    // drops what is said in the same moment.
    static constexpr int SettlePause = 400;
    // A key pressed this many milliseconds or less after the box with the
    // result appeared has the result told again once the keys are up.
    static constexpr int ResultFirstMoments = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Say(const QString& text);
    void News(const QString& text, bool back = false);
    void TellNews();
    void ResultDown();
    void TellCell(TCell cell);
    void TellRename();
    void TellHint();
    void WordingChanged();
    void TellQueue();
    void TellFocus();
    void TellMenuFocus();

    TMainForm& Form;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The slot the next message is shown in.
    int NextMessage = 0;
#endif
    // The cell last given the focus, until the board takes it back, and a
    // cell renamed while it had the focus, whose new name is told once the
    // focus has gone on.
    std::optional<TCell> FocusTold;
    std::optional<TCell> RenameLater;
    // The description of that cell changed as well (the wording did).
    bool RedescribeLater = false;
    // The cells ever given the focus (by their index in the board), whose
    // names the screen reader has read.
    std::bitset<std::size_t(Columns) * Rows> CellsFocused;
    // Whether the screen reader was last told that the board's hint is
    // shown (it is, while no cell has the focus).
    bool HintShown = true;
    // The time since the cursor last moved, whether telling its focus is
    // put off until the arrow comes up, and the wait for a key really up.
    std::optional<std::int64_t> LastMove;
    bool FocusPending = false;
    TSpeechTimer FocusLater;
    // The edge was said for the press against it.
    bool EdgeTold = false;
    // News that waits for the window to have been active a moment (a pause
    // or a resume as the window was left or came back, a game still paused
    // after a side window), and the time since the window's activation last
    // changed.
    QString Pending;
    bool PendingFocus = false;
    TSpeechTimer Settle;
    std::optional<std::int64_t> ActivatedAt;
    // The result of the game just ended, while its box is up, and whether
    // it is told again once every key is up (a key held as the box
    // appeared has the screen reader echo its repeats over the box).
    QString ResultShown;
    bool ResultAgain = false;
    std::int64_t ResultAt = 0;
    TSpeechTimer KeysUp;
};
