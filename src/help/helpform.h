// The rules window: the rules of the game and the scoring in a read-only
// text area above a strip holding the OK button.
#pragma once

#include "platform/sidewindow.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

class THelpForm : public TSideWindow {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    // The text shown, one paragraph per line, exactly as stored.
    static QString RulesText();

private slots:
    void OKClick();

private:
    QFrame* Panel1 = nullptr;  // bottom strip holding the button
    QPushButton* OK = nullptr;
    QFrame* Panel2 = nullptr;  // the rest of the window, holding the text
    QPlainTextEdit* RichEdit1 = nullptr;
};
