// The two widgets of the main window's client area: the view that shows the
// last presented frame, and the invisible handle the head piece is dragged by.
#pragma once

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class TMainForm;

class TFrameView : public QWidget {
    Q_OBJECT
public:
    explicit TFrameView(TMainForm& form);

    // Has the region repainted from the frame: at once when the last
    // repaint is a screen refresh ago, else together with whatever else
    // changes until the next refresh.  A piece dragged by a fast pointer
    // then costs a repaint a refresh, not one a move.
    void Repaint(const QRegion& region);

    // What the paint event in progress repaints.
    QRegion Exposed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Flush();

    TMainForm& Form;
    QRegion Pending;
    QTimer Pacer;
    QElapsedTimer SinceFlush;
};

class TDragHandle : public QWidget {
    Q_OBJECT
public:
    TDragHandle(TMainForm& form, QWidget* parent);

    // The handle's drag mode: set, a left press starts a drag; unset, it
    // does nothing.
    bool AutomaticDrag = true;

    // Sets the pointer's shape over the handle, if it is another.
    void SetShape(Qt::CursorShape shape);

    // While a piece is held, every mouse event of the program's windows
    // comes to the handle: through the window system's pointer grab where
    // it gives one (X11), elsewhere through a filter on the application,
    // with the handle's pointer shape shown over every window.
    void HoldPointer();
    void ReleasePointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void HandleMousePressEvent(QMouseEvent* event);
    void HandleMouseMoveEvent(QMouseEvent* event);
    void HandleMouseReleaseEvent(QMouseEvent* event);
    QPoint ToClient(const QPointF& local) const;

    TMainForm& Form;
    bool Filtering = false;
};
