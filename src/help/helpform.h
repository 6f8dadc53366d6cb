// The rules window: the rules of the game and the scoring in a read-only
// text area above a strip holding the OK button.
#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

class THelpForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    // The text shown, one paragraph per line, exactly as stored.
    static QString RulesText();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OKClick();

private:
    QFrame* Panel1 = nullptr;  // bottom strip holding the button
    QPushButton* OK = nullptr;
    QFrame* Panel2 = nullptr;  // the rest of the window, holding the text
    QPlainTextEdit* RichEdit1 = nullptr;
    bool Placed = false;
};
