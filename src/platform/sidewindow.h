// A modal side window of the program: centred on its screen when it is
// first shown, and closed only by its own buttons or the close box, never by
// Escape (the side windows have no cancel button).
#pragma once

#include <QDialog>

class TSideWindow : public QDialog {
    Q_OBJECT
public:
    explicit TSideWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Placed = false;
};

// Moves the window so that its frame is centred on the working area of the
// screen it is on (the primary screen before it is first shown).  A window
// larger than the working area is kept at its top-left corner.
void CentreOnScreen(QWidget& window);
