// The two widgets of the main window's client area: the view that shows the
// last presented frame, and the invisible handle the head piece is dragged by.
#pragma once

#include <QRegion>
#include <QWidget>

class TMainForm;

class TFrameView : public QWidget {
    Q_OBJECT
public:
    explicit TFrameView(TMainForm& form);

    // What the paint event in progress repaints.
    QRegion Exposed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TMainForm& Form;
};

class TDragHandle : public QWidget {
    Q_OBJECT
public:
    TDragHandle(TMainForm& form, QWidget* parent);

    // dmAutomatic: a left press starts a drag.  dmManual: it does nothing.
    bool AutomaticDrag = true;

protected:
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
};
