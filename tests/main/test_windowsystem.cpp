// What pauses the game when the player leaves the window: minimizing under
// X11; under Wayland, where a window never learns that it was minimized,
// the window no longer being the active one.  Driven by the events Qt
// delivers on each platform.
#include "formfixture.h"

#include "help/helpform.h"
#include "qtwarnings.h"

#include <QWindow>

#include <functional>
#include <optional>
#include <string>
#include <QWindowStateChangeEvent>

namespace {

class WindowSystem : public FormFixture {
public:
    // Another program's window takes the activation: a window of the
    // screen's that is none of our widgets.
    QWindow Other;

    void LeaveTheWindow()
    {
        Other.resize(200, 100);
        Other.show();
        Other.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
        ASSERT_FALSE(Form->isActiveWindow());
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }

    void ComeBack()
    {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // What Qt reports under Wayland for its own minimize button: the
    // minimized state, then a change from no state to no state.
    void MinimizeAsWaylandReportsIt()
    {
        Form->setWindowState(Qt::WindowMinimized);
        Form->overrideWindowState(Qt::WindowNoState);
        QWindowStateChangeEvent change(Qt::WindowNoState);
        QCoreApplication::sendEvent(Form.get(), &change);
    }
};

}  // namespace

TEST_F(WindowSystem, UnderX11OnlyMinimizingPauses)
{
    Seam->SetWindowSystem(QStringLiteral("xcb"));
    Key(Qt::Key_F2);
    LeaveTheWindow();
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Running);

    Form->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
    Form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Form->GameState(), TGameState::Running);
}

TEST_F(WindowSystem, UnderWaylandLeavingTheWindowPausesAndComingBackResumes)
{
    Seam->SetWindowSystem(QStringLiteral("wayland"));
    Key(Qt::Key_F2);
    LeaveTheWindow();
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
    EXPECT_FALSE(Timer1().isActive());
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    EXPECT_TRUE(Timer1().isActive());

    // A game the player paused stays paused.
    Key(Qt::Key_F3);
    LeaveTheWindow();
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Paused);

    // With no game, nothing changes.
    Key(Qt::Key_F3);
    StartOn({{{1, 1}, "START_LEFT"}});
    TickUntilEnd();
    LeaveTheWindow();
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
}

TEST_F(WindowSystem, UnderWaylandTheMinimizeButtonNeitherStrandsNorResumesAPause)
{
    Seam->SetWindowSystem(QStringLiteral("wayland"));
    Key(Qt::Key_F2);
    MinimizeAsWaylandReportsIt();
    LeaveTheWindow();
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Running);

    // Paused by the player first: minimizing and coming back leave it so.
    Key(Qt::Key_F3);
    MinimizeAsWaylandReportsIt();
    LeaveTheWindow();
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
}

TEST_F(WindowSystem, UnderWaylandTheGamesOwnWindowsKeepTheirOwnRules)
{
    Seam->SetWindowSystem(QStringLiteral("wayland"));
    Key(Qt::Key_F2);
    // A window of the game's own taking the activation pauses nothing.
    THelpForm rules;
    rules.show();
    rules.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rules));
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    rules.close();
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Running);

    // The rules window opened from the menu pauses the game, and coming back
    // from it leaves the game paused.
    EXPECT_EQ(OpenAndClose([this] { Key(Qt::Key_F1); }), QStringLiteral("THelpForm"));
    ComeBack();
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
}

// The window offers no maximize; whatever asks for a larger state (a
// desktop's shortcut, another program, a title bar the toolkit draws) gets
// it given back, the window keeps its size and the game goes on.
TEST_F(WindowSystem, AMaximizedOrFullScreenStateIsGivenBackAndTheGameGoesOn)
{
    struct Request {
        const char* Name;
        std::function<void(TMainForm&)> Ask;
    };
    const Request requests[] = {
        {"showMaximized", [](TMainForm& form) { form.showMaximized(); }},
        {"showFullScreen", [](TMainForm& form) { form.showFullScreen(); }},
        {"widget state maximized", [](TMainForm& form) { form.setWindowState(Qt::WindowMaximized); }},
        {"window state maximized", [](TMainForm& form) { form.windowHandle()->setWindowStates(Qt::WindowMaximized); }},
        {"window state full screen",
         [](TMainForm& form) { form.windowHandle()->setWindowStates(Qt::WindowMaximized | Qt::WindowFullScreen); }},
        {"window toggled as a title bar does",
         [](TMainForm& form) { form.windowHandle()->setWindowStates(form.windowHandle()->windowStates() ^ Qt::WindowMaximized); }},
    };
    const QSize size = Form->size();
    for (const char* windowSystem : {"xcb", "wayland"}) {
        for (const Request& request : requests) {
            SCOPED_TRACE(std::string(windowSystem) + ": " + request.Name);
            Seam->SetWindowSystem(QString::fromLatin1(windowSystem));
            // Under Wayland the window lets its fixed size go while the
            // compositor holds it enlarged; the offscreen platform of the
            // tests warns that it cannot pass such limits on.
            std::optional<TExpectedQtWarnings> sizeHints;
            if (std::string(windowSystem) == "wayland")
                sizeHints.emplace();
            Key(Qt::Key_F2);
            ASSERT_EQ(Form->GameState(), TGameState::Running);
            request.Ask(*Form);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_FALSE(Form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
            EXPECT_FALSE(Form->windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
            EXPECT_EQ(Form->size(), size);
            EXPECT_EQ(Client()->size(), QSize(800, 524));
            EXPECT_EQ(Form->GameState(), TGameState::Running);
            EXPECT_TRUE(Timer1().isActive());
            // The game goes on: the next key is played and shown.
            const QImage before = ShownImage();
            Key(Qt::Key_Right);
            EXPECT_TRUE(Seam->CursorShown());
            EXPECT_NE(ShownImage(), before);
            if (sizeHints) {
                for (const QString& message : sizeHints->Messages)
                    EXPECT_EQ(message.toStdString(), "This plugin does not support propagateSizeHints()");
            }
        }
    }
    EXPECT_TRUE(Messages.empty());
}
