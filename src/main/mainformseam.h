// The one door into the main window besides a player's input, for the
// tests and the benchmarks: a game on a board of their own, the window's
// clock, its frame (through the frame's own interface), the widgets that
// take the mouse, and what the drag and the keyboard's cursor show.  The game itself never goes
// through it.
#pragma once

#include "main/mainform.h"
#include "main/widgets.h"

#include <QTimer>

class TMainFormSeam {
public:
    explicit TMainFormSeam(TMainForm& form)
        : Form(form)
    {
    }

    // The window's frame, through its own interface.
    const TFrame& Frame() const { return *Form.Frame; }
    bool Ready() const { return Frame().Ready(); }
    const TBitmap& BackBuffer() const { return Frame().BackBuffer(); }
    const TBitmap& Shown() const { return Frame().Shown(); }
    // The text the status line shows.
    QString StatusShown() const { return Frame().StatusTextDrawn(); }
    // Called after every frame the window is given to show.
    void OnFramePresented(std::function<void()> observer) const { Form.Frame->Presented = std::move(observer); }

    QTimer& Timer() const { return *Form.Timer1; }
    TFrameView& Client() const { return *Form.Client; }
    TDragHandle& Handle() const { return *Form.Image1; }
    bool DragHover() const { return Form.DragHover; }
    QPoint Hover() const { return {Form.HoverX, Form.HoverY}; }

    // Starts a game on a board laid out by the caller, and draws it.
    void StartOn(TLevel level, TBoard board, TPace pace = TPace::Normal) const
    {
        Form.StartGame([&](TGame& game) { game.StartOn(level, std::move(board), pace); });
    }

    // The window system the window believes it lives in.
    void SetWindowSystem(const QString& name) const { Form.WindowSystem = name; }

    // The keyboard's cursor: shown or not, and where.
    bool CursorShown() const { return Form.CursorShown; }
    TCell CursorCell() const { return Form.CursorCell; }

private:
    TMainForm& Form;
};
