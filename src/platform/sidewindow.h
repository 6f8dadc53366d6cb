// A modal side window of the program: centred on its screen when it is
// first shown, and closed by its own buttons, the close box, or Escape, as
// every dialog of the desktop is.
#pragma once

#include <QDialog>

class TSideWindow : public QDialog {
    Q_OBJECT
public:
    explicit TSideWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Placed = false;
};

// Moves the window so that its frame is centred on the working area of the
// screen it is on (the primary screen before it is first shown).  A window
// larger than the working area is kept at its top-left corner.
void CentreOnScreen(QWidget& window);
