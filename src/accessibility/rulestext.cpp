/*
 * Answers questions about the text of the rules window's QPlainTextEdit by offset, and puts
 * nothing in the way of any other object. RulesTextInterface picks out that one widget and wraps
 * it in an interface that keeps no state of its own: each answer is worked out afresh from the
 * edit's document, its text cursor or its viewport. Questions about a unit of text check the
 * offset first, then find the unit's two ends and cut the text between them. Caret and selection
 * calls force their offsets into range and change the edit's visible cursor.
 */
#include "accessibility/rulestext.h"

#include "help/helpform.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Offsets count positions in the document and index toPlainText() alike, since a break between
// blocks takes one position and is one newline there. Ranges include their start and exclude their
// end.
class TRulesTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TRulesTextAccessible(QPlainTextEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt finds the text interface only through this cast. The static_cast matters: with two
        // base classes, the void pointer has to point at the text interface's part of the object.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The role is EditableText, so the state has to say that the text can't be changed.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Edit()->toPlainText() : QAccessibleWidget::text(t);
    }

    // The text: positions 0 to characterCount(), the end.
    int characterCount() const override
    {
        // An empty text gives 0 here, whereas QTextDocument::characterCount() also counts the
        // final block separator.
        QTextCursor cursor(Edit()->document());
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }
    QString text(int startOffset, int endOffset) const override
    {
        // An end of -1 is the text's end.
        const int start = Clamp(startOffset);
        const int end = endOffset < 0 ? characterCount() : Clamp(endOffset);
        // With the five characters "Water", 3 to -1 becomes 3 to 5 and gives "er"; a reversed
        // range such as 4 to 2 gives an empty string.
        return start < end ? Edit()->toPlainText().mid(start, end - start) : QString();
    }

    // The units of text at, before and after an offset; nothing before the
    // start or past the end.  At the end itself (where the caret stands
    // after the last character) the last word, line or sentence is the
    // one the caret is in; no character is.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        const int count = characterCount();
        if (offset == count && count > 0 && boundary != QAccessible::CharBoundary)
            return Unit(count - 1, boundary, startOffset, endOffset);
        if (offset < 0 || offset >= count)
            return {};
        return Unit(offset, boundary, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        if (offset <= 0 || offset > characterCount())
            return {};
        // The unit that holds the offset starts here (the end holds none).
        const int unit = offset == characterCount() ? offset : Boundaries(offset, boundary).first;
        // A unit that starts at 0 has nothing before it; with NoBoundary this is so for each
        // offset inside the text, as the unit is the whole text.
        if (unit <= 0)
            return {};
        // The position just before the unit belongs to what precedes it: by characters, offset 3
        // has the unit 3 to 4, so the character at 2 is the answer.
        return Unit(unit - 1, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset >= characterCount())
            return {};
        // The first unit that starts where the offset's unit ends, or later.
        const int unitEnd = Boundaries(offset, boundary).second;
        // The unit may be empty and end at the offset itself, so the search starts at least one
        // position further on.
        for (int position = std::max(unitEnd, offset + 1); position < characterCount();) {
            const auto [start, end] = Boundaries(position, boundary);
            // Passes over empty units, and over units that began before the offset's own unit
            // ended.
            if (start >= unitEnd && end > start)
                return Unit(position, boundary, startOffset, endOffset);
            // The step of at least one keeps the loop moving when a unit is empty.
            position = std::max(position + 1, end);
        }
        return {};
    }

    // The whole text has one font and colour: no attributes of its own.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // The end counts as inside here, unlike in characterRect, which needs a character at the
        // offset.
        const bool inside = offset >= 0 && offset <= characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return {};
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(offset);
        // This is the caret's rectangle in viewport coordinates: its corner and height serve the
        // character, but its width is the caret's, so the width comes from the font.
        const QRect at = Edit()->cursorRect(cursor);
        const QString character = Edit()->toPlainText().mid(offset, 1);
        const int width = character == QStringLiteral("\n") ? 0 : Edit()->fontMetrics().horizontalAdvance(character);
        return QRect(Edit()->viewport()->mapToGlobal(at.topLeft()), QSize(width, at.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = Edit()->viewport()->mapFromGlobal(point);
        if (!Edit()->viewport()->rect().contains(inside))
            return -1;
        // Gives the cursor position nearest to the point, so blank space beside a line also yields
        // an offset.
        return Edit()->cursorForPosition(inside).position();
    }

    // The reader's caret and selection are the text's own cursor.
    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        // textCursor() returns a copy, so a change takes effect only once setTextCursor hands it
        // back; the other setters below rely on the same.
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Clamp(position));
        Edit()->setTextCursor(cursor);
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = Edit()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    // The edit has one selection, with index 0, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = Edit()->textCursor();
        // Only the anchor moves, so the caret stays where it was.
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Clamp(startOffset));
        // The start becomes the anchor and the end the caret; a start greater than the end selects
        // backwards.
        cursor.setPosition(Clamp(endOffset), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor cursor = Edit()->textCursor();
        // The end is set first so that the caret lands on the start, which is the place
        // ensureCursorVisible brings into view. The substring stays selected afterwards.
        cursor.setPosition(Clamp(endIndex));
        cursor.setPosition(Clamp(startIndex), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
        Edit()->ensureCursorVisible();
    }

private:
    // The cast holds because the constructor takes nothing but a QPlainTextEdit.
    QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget()); }
    int Clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // The unit of text that holds the offset, which lies inside the text.
    std::pair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType boundary) const
    {
        if (boundary == QAccessible::NoBoundary)
            return {0, characterCount()};
        // A fresh cursor on the document leaves the reader's caret and selection alone.
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(offset);
        const QPair<int, int> unit = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
        return {Clamp(unit.first), Clamp(unit.second)};
    }
    // Replaces the -1 offsets its callers set beforehand; text and offsets come from the same
    // pair, so they agree.
    QString Unit(int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        const auto [start, end] = Boundaries(offset, boundary);
        *startOffset = start;
        *endOffset = end;
        return text(start, end);
    }
};

}  // namespace

QAccessibleInterface* RulesTextInterface(QObject* object)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(object);
    // A plain text edit in any other window is turned down too; a null object fails the cast above
    // and ends here as well.
    if (!edit || !qobject_cast<THelpForm*>(edit->window()))
        return nullptr;
    // Each call makes a new interface, and nothing here keeps or frees it.
    return new TRulesTextAccessible(edit);
}
