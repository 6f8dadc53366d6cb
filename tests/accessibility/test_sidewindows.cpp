// The side windows as a screen reader reads them: the rules' text with its
// name and at every offset asked for, and the About box's lines.
#include "accessibility/windowfixture.h"

TEST(AccessibleSideWindows, TheRulesTextIsReadWithItsName)
{
    THelpForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Zasady gry"));
    auto* edit = form.findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(edit);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Zasady gry"));
    EXPECT_TRUE(text->state().readOnly);
    // The whole text, through the text interface a screen reader reads it by.
    ASSERT_NE(text->textInterface(), nullptr);
    const QString read = text->textInterface()->text(0, text->textInterface()->characterCount());
    EXPECT_EQ(read, edit->toPlainText());
    EXPECT_FALSE(read.isEmpty());
    // It lies in the window's tree.
    QAccessibleInterface* up = text;
    while (up && up != window)
        up = up->parent();
    EXPECT_EQ(up, window);
}

// A screen reader reads the lines of three words or more as the box opens:
// the name with the version, the copyright line and the address, without
// the address's scheme.
// A screen reader reading the rules to their end (say-all) asks for text
// and places around every offset, the end included and one past it; none
// of it may make the text warn.
TEST(AccessibleSideWindows, TheRulesTextAnswersAtEveryOffset)
{
    THelpForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(form.findChild<QPlainTextEdit*>())->textInterface();
    ASSERT_NE(text, nullptr);
    const int count = text->characterCount();
    ASSERT_EQ(count, THelpForm::RulesText().size());
    int start = 0, end = 0;
    for (const int offset : {-2, -1, 0, 1, count / 2, count - 1, count, count + 1, count + 2}) {
        SCOPED_TRACE(offset);
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            text->textAtOffset(offset, boundary, &start, &end);
            text->textAfterOffset(offset, boundary, &start, &end);
            text->textBeforeOffset(offset, boundary, &start, &end);
        }
        text->characterRect(offset);
        text->attributes(offset, &start, &end);
        text->text(offset, offset + 1);
        text->offsetAtPoint(QPoint(offset, offset));
    }
    // Said in full, from the first character to the last, unit by unit.
    const QString rules = THelpForm::RulesText();
    EXPECT_EQ(text->text(0, count), rules);
    EXPECT_EQ(text->text(0, -1), rules);
    EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("ZASADY"));
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("GRY"));
    EXPECT_EQ(text->textBeforeOffset(count, QAccessible::CharBoundary, &start, &end), rules.right(1));
    EXPECT_EQ(end, count);
    const QString last = text->textBeforeOffset(count, QAccessible::SentenceBoundary, &start, &end);
    EXPECT_TRUE(rules.endsWith(last)) << last.toStdString();
    EXPECT_FALSE(last.isEmpty());
    EXPECT_EQ(text->textAfterOffset(count - 1, QAccessible::CharBoundary, &start, &end), QString());
    EXPECT_EQ(text->textAtOffset(count, QAccessible::CharBoundary, &start, &end), QString());
    EXPECT_EQ(start, -1);
    // The caret after the last character stands in the last line.
    const QString lastLine = text->textAtOffset(count, QAccessible::LineBoundary, &start, &end);
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("(oczywiście"))) << lastLine.toStdString();
    EXPECT_EQ(end, count);
    EXPECT_EQ(text->textAtOffset(count + 1, QAccessible::LineBoundary, &start, &end), QString());
}

TEST_F(AccessibleWindow, TheAboutBoxSaysTheNameTheVersionAndTheAddress)
{
    const TOffscreenLimits box;
    Listen();
    QStringList texts;
    OpenAndCloseModal([&] { Form->Oprogramie1Click(nullptr); },
                      [&](QWidget* about) { texts = TextsBelow(QAccessible::queryAccessibleInterface(about)); });
    const QUrl address(QString::fromUtf8(BuildSettings::Homepage));
    for (const QString& expected :
         {QStringLiteral("O programie"),
          QStringLiteral("Gra Kranolit, wersja ") + QString::fromUtf8(BuildSettings::ProgramVersion),
          QString::fromUtf8(BuildSettings::ProgramVersion), QString::fromUtf8(BuildSettings::Copyright),
          QStringLiteral("Strona gry ") + address.host() + (address.path() == QStringLiteral("/") ? QString() : address.path()),
          QStringLiteral("OK")})
        EXPECT_TRUE(texts.contains(expected))
            << expected.toStdString() << " not in " << texts.join(" | ").toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QLatin1Char(':'))) << text.toStdString();
}
