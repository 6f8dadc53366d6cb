#include "platform/sidewindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

TSideWindow::TSideWindow(QWidget* parent)
    : QDialog(parent)
{
}

void TSideWindow::showEvent(QShowEvent* event)
{
    if (!Placed) {
        Placed = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void CentreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Until the window system has framed the window the frame is the client
    // area; afterwards frameGeometry() includes the title bar and borders.
    const QSize frame = window.frameGeometry().size();
    const int left = area.left() + std::max(0, (area.width() - frame.width()) / 2);
    const int top = area.top() + std::max(0, (area.height() - frame.height()) / 2);
    window.move(left, top);
}
