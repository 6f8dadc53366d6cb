// The rules window and the About box, driven as a player drives them: real
// widgets on the offscreen platform, real key and mouse events, and modal
// loops run by exec() with the test acting from inside them.
#include "about/aboutbox.h"
#include "help/helpform.h"
#include "platform/dialogs.h"

#include "buildsettings.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The rules file as stored in the source tree, line by line.
QStringList StoredRules()
{
    // The path is joined at compile time from adjacent literals, so the macro must expand to a
    // string literal. The check is an EXPECT because ASSERT can't return from a function that
    // yields a value.
    QFile file(QStringLiteral(KRANOLIT_SOURCE_DIR "/res/forms/rules.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline makes split() add an empty last entry: "a\nb\n" gives "a", "b" and "". Just
    // one is dropped, so an extra blank line at the end of the file would still show in the count.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

template <class T>
T* Child(const QWidget& parent, const char* name)
{
    // The search goes down through nested children and matches both the object name and the type
    // T. The parent keeps ownership. A null result is recorded as a failure but still returned, so
    // a caller that dereferences it has to assert first.
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Shows the window without a modal loop and waits until it is on screen.
void ShowAndExpose(QWidget& window)
{
    window.show();
    // A failed ASSERT leaves this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// Runs the dialog's modal loop and performs `action` inside it.  A dialog
// the action left open is closed with result -1 so the test cannot hang.
struct TModalRun {
    // Read before the action starts, because the action may close the dialog and end its modality.
    bool WasModal = false;
    bool ClosedByAction = false;
    // What exec() returned: the dialog's own result code, or -1 when the helper had to close it.
    int Result = 0;
};

// exec() blocks, so the action is queued first on a zero timer and fires once the dialog's own
// event loop turns. The lambda may hold references to the locals because exec() returns before
// they go out of scope.
TModalRun RunModal(QDialog& dialog, const std::function<void(QDialog&)>& action)
{
    TModalRun run;
    QTimer::singleShot(0, &dialog, [&] {
        run.WasModal = QApplication::activeModalWidget() == &dialog;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        action(dialog);
        // Lets events that the action posted take effect, so that a close still in the queue
        // counts as closed by the action.
        QCoreApplication::processEvents();
        run.ClosedByAction = !dialog.isVisible();
        if (!run.ClosedByAction)
            dialog.done(-1);
    });
    run.Result = dialog.exec();
    return run;
}

using TMakeDialog = std::function<std::unique_ptr<QDialog>()>;
// Factories rather than dialogs: these constants are initialized before main() has created the
// application object, which widgets need. They also give each table row a fresh window.
const TMakeDialog MakeHelp = [] { return std::make_unique<THelpForm>(); };
const TMakeDialog MakeAbout = [] { return std::make_unique<TAboutBox>(); };

// Replaces the About box's opener for the life of a scope.
class TOpenerScope {
public:
    // UrlOpener() gives access to one shared function object. The exchange stores the old opener
    // and puts the new one in place, so nested scopes must end in reverse order to restore
    // properly.
    explicit TOpenerScope(std::function<bool(const QUrl&)> opener)
        : Previous(std::exchange(TAboutBox::UrlOpener(), std::move(opener)))
    {
    }
    // Runs on an early return from a failed ASSERT too, so the replacement opener doesn't leak
    // into later tests.
    ~TOpenerScope() { TAboutBox::UrlOpener() = std::move(Previous); }

private:
    std::function<bool(const QUrl&)> Previous;
};

}  // namespace

// Compares the text held by the widget with the file, one text block per line, then pins details
// of the file itself. The second part matters because the comparison alone would still pass if the
// file and the window had lost the same characters.
TEST(HelpForm, ShowsTheRulesParagraphByParagraph)
{
    THelpForm form;
    auto* text = Child<QPlainTextEdit>(form, "RichEdit1");
    ASSERT_NE(text, nullptr);
    const QStringList rules = StoredRules();
    const QTextDocument* document = text->document();
    // Both counts are asserted, not just expected, because the loop and the fixed indexes below
    // reach up to rules[36].
    ASSERT_EQ(rules.size(), 37);
    ASSERT_EQ(document->blockCount(), 37);
    int line = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++line)
        EXPECT_EQ(block.text(), rules[line]) << "line " << line + 1;
    // What an editor or a patch could lose: the lines that end in a space,
    // and the straight quotes round the cross's name.
    for (const int n : {3, 6, 7, 8, 11, 12, 13, 14, 16, 19, 20, 36})
        EXPECT_TRUE(rules[n - 1].endsWith(QLatin1Char(' '))) << "line " << n;
    // Numbers count from 1, hence n - 1. Together the two lists pin 24 of the 37 lines.
    for (const int n : {1, 4, 9, 17, 21, 23, 24, 28, 30, 32, 34, 37})
        EXPECT_FALSE(rules[n - 1].endsWith(QLatin1Char(' '))) << "line " << n;
    EXPECT_TRUE(rules[18].contains(QStringLiteral("typu \"krzyż\". Woda")));
    EXPECT_TRUE(rules[29].endsWith(QStringLiteral("typu \"krzyż\"")));
    EXPECT_EQ(rules[0], QStringLiteral("ZASADY GRY"));
}

TEST(HelpForm, TextIsReadOnlyWrappedAndScrollsOnlyVertically)
{
    THelpForm form;
    auto* text = Child<QPlainTextEdit>(form, "RichEdit1");
    ASSERT_NE(text, nullptr);
    ShowAndExpose(form);
    EXPECT_TRUE(text->isReadOnly());
    // Tests the single flag, so other interactions such as selecting text stay allowed.
    EXPECT_FALSE(text->textInteractionFlags() & Qt::TextEditable);
    EXPECT_TRUE(text->verticalScrollBar()->isVisible());

    // Narrowed well below the longest line, the text wraps instead of
    // scrolling sideways.
    form.resize(300, form.height());
    // Delivers the pending resize and layout events, without which the viewport width and line
    // count below could be those of the old size.
    QCoreApplication::processEvents();
    const QString longest = StoredRules().at(36);
    // A precondition for the wrap check: if the line fitted the viewport, a single visual line
    // would prove nothing.
    ASSERT_GT(text->fontMetrics().horizontalAdvance(longest), text->viewport()->width());
    const QTextBlock block = text->document()->findBlockByNumber(36);
    ASSERT_NE(block.layout(), nullptr);
    // A block is one paragraph; its layout counts the visual lines it was broken into.
    EXPECT_GT(block.layout()->lineCount(), 1);
    EXPECT_FALSE(text->horizontalScrollBar()->isVisible());
    // A hidden bar could still have a range to scroll through; a maximum of 0 rules that out.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);

    // Typing changes nothing.
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("abc"));
    // Delete is tried as well as letters because it would remove text rather than insert it.
    QTest::keyClick(text, Qt::Key_Delete);
    EXPECT_EQ(text->toPlainText(), THelpForm::RulesText());
}

TEST(HelpForm, TextFontAndColour)
{
    THelpForm form;
    auto* text = Child<QPlainTextEdit>(form, "RichEdit1");
    ASSERT_NE(text, nullptr);
    // QFontInfo describes the font actually in use, not the one requested, so a substituted family
    // would show up here.
    const QFontInfo info(text->font());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.pixelSize(), 15);
    EXPECT_FALSE(info.bold());
    EXPECT_FALSE(info.italic());
    EXPECT_EQ(text->palette().color(QPalette::Text), form.palette().color(QPalette::WindowText));
}

// Each row gets a new form, changes its size and checks the same formulas against the resulting
// width and height. The button strip keeps its 49 pixels at the bottom, and the text panel takes
// the rest.
TEST(HelpForm, LayoutFollowsTheWindowSize)
{
    struct Case {
        const char* Name;
        std::function<void(QWidget&)> Change;  // none: the size at start
    };
    const Case cases[] = {
        {"start", nullptr},
        {"resized", [](QWidget& w) { w.resize(w.width() + 90, w.height() + 40); }},
        {"narrowed", [](QWidget& w) { w.resize(w.width() - 200, w.height() - 150); }},
        {"maximized", [](QWidget& w) { w.showMaximized(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        THelpForm form;
        ShowAndExpose(form);
        const QSize start = form.size();
        // An empty std::function tests false, which marks the row that checks the size at start.
        if (c.Change) {
            c.Change(form);
            QCoreApplication::processEvents();
            // Had the change no effect, the checks below would merely repeat the start case.
            EXPECT_NE(form.size(), start);
        } else {
            EXPECT_EQ(start, QSize(635, 524));
        }
        const int w = form.width();
        const int h = form.height();
        auto* strip = Child<QWidget>(form, "Panel1");
        auto* button = Child<QPushButton>(form, "OK");
        auto* panel = Child<QWidget>(form, "Panel2");
        auto* text = Child<QWidget>(form, "RichEdit1");
        ASSERT_TRUE(strip && button && panel && text);
        // At the starting size of 635 by 524 the strip begins at y 475; narrowed to 435 by 374 it
        // begins at 325.
        EXPECT_EQ(strip->geometry(), QRect(0, h - 49, w, 49));
        EXPECT_EQ(button->parentWidget(), strip);
        // The place is relative to the strip and stays fixed: the button is neither centred nor
        // stretched when the window changes width.
        EXPECT_EQ(button->geometry(), QRect(256, 8, 89, 25));
        EXPECT_EQ(panel->geometry(), QRect(0, 0, w, h - 49));
        EXPECT_EQ(text->parentWidget(), panel);
        // One pixel is left free on each side of the panel: at the starting size the panel is 635
        // by 475 and the text 633 by 473.
        EXPECT_EQ(text->geometry(), QRect(1, 1, w - 2, h - 51));
    }
}

TEST(SideWindows, TitleFrameAndPlace)
{
    struct Case {
        const char* Name;
        TMakeDialog Make;
        const char* Title;
        QSize Size;
        bool Sizeable;
    };
    const Case cases[] = {
        {"rules", MakeHelp, "Zasady gry", {635, 524}, true},
        {"about", MakeAbout, "O programie", {217, 189}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dialog = c.Make();
        ShowAndExpose(*dialog);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.Title));
        EXPECT_EQ(dialog->size(), c.Size);
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.Sizeable);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.Sizeable);
        // Equal minimum and maximum sizes are how a window that can't be resized is recognised
        // here.
        EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), !c.Sizeable);
        EXPECT_EQ(dialog->palette().color(dialog->backgroundRole()), dialog->palette().color(QPalette::Button));

        const QRect area = dialog->screen()->availableGeometry();
        const QPoint offset = dialog->frameGeometry().center() - area.center();
        // The centres are whole pixels, so halving odd sizes can shift them slightly; the limit
        // covers one pixel on each axis.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }
}

// Escape leaves either window open; Enter presses the default button
// wherever the focus is, including the rules text; the close box closes.
TEST(SideWindows, KeysAndCloseBoxInTheModalLoop)
{
    // Builds an action for a table row. The returned lambda copies target and key because it runs
    // long after this call has returned; target itself must point to a string that lives on, as
    // the literals below do.
    const auto press = [](const char* target, Qt::Key key) {
        return [=](QDialog& dialog) {
            QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(target));
            ASSERT_NE(widget, nullptr) << target;
            widget->setFocus();
            QTest::keyClick(widget, key);
        };
    };
    // Closes through the native window rather than calling the dialog's own slots, so the request
    // travels as one from the window frame would. The handle exists by then because exec() has
    // shown the dialog.
    const auto closeBox = [](QDialog& dialog) {
        ASSERT_NE(dialog.windowHandle(), nullptr);
        dialog.windowHandle()->close();
    };
    struct Case {
        const char* Name;
        TMakeDialog Make;
        std::function<void(QDialog&)> Action;
        bool Closes;
        // Left empty where the result code isn't checked.
        std::optional<int> Result;
    };
    // Each row expects the window to close, Escape included. For the About box the result also
    // tells the ways apart: Return and Enter accept, Escape and the close box reject.
    const Case cases[] = {
        {"rules: Escape in the text", MakeHelp, press("RichEdit1", Qt::Key_Escape), true, {}},
        {"rules: Escape on the button", MakeHelp, press("OK", Qt::Key_Escape), true, {}},
        {"rules: Return in the text", MakeHelp, press("RichEdit1", Qt::Key_Return), true, {}},
        {"rules: keypad Enter in the text", MakeHelp, press("RichEdit1", Qt::Key_Enter), true, {}},
        {"rules: Return on the button", MakeHelp, press("OK", Qt::Key_Return), true, {}},
        {"rules: close box", MakeHelp, closeBox, true, {}},
        {"about: Escape", MakeAbout, press("OKButton", Qt::Key_Escape), true, QDialog::Rejected},
        {"about: Return", MakeAbout, press("OKButton", Qt::Key_Return), true, QDialog::Accepted},
        {"about: keypad Enter", MakeAbout, press("OKButton", Qt::Key_Enter), true, QDialog::Accepted},
        {"about: close box", MakeAbout, closeBox, true, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dialog = c.Make();
        const TModalRun run = RunModal(*dialog, c.Action);
        EXPECT_TRUE(run.WasModal);
        EXPECT_EQ(run.ClosedByAction, c.Closes);
        // This asks whether a result was given, not whether it is nonzero: QDialog::Rejected is 0
        // and is still compared.
        if (c.Result) {
            EXPECT_EQ(run.Result, *c.Result);
        }
    }
}

TEST(SideWindows, OKButtonsAreDefaultAndClose)
{
    struct Case {
        const char* Name;
        TMakeDialog Make;
        const char* Button;
        QRect Geometry;  // within the button's parent
        std::optional<int> Result;
    };
    const Case cases[] = {
        {"rules", MakeHelp, "OK", {256, 8, 89, 25}, {}},
        {"about", MakeAbout, "OKButton", {71, 156, 75, 25}, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dialog = c.Make();
        auto* button = Child<QPushButton>(*dialog, c.Button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("OK"));
        EXPECT_TRUE(button->isDefault());
        // Read before the dialog is shown, so the geometry must already be set when the
        // constructor returns.
        EXPECT_EQ(button->geometry(), c.Geometry);
        const TModalRun run = RunModal(*dialog, [&](QDialog&) { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(run.ClosedByAction);
        if (c.Result) {
            EXPECT_EQ(run.Result, *c.Result);
        }
    }
}

TEST(AboutBox, PanelLabelsAndLinkStyle)
{
    TAboutBox box;
    ShowAndExpose(box);
    auto* panel = Child<QWidget>(box, "Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(8, 8, 201, 137));
    // Inside its bevel, away from the labels, the panel is in the window colour.
    EXPECT_EQ(panel->grab().toImage().pixelColor(195, 65), box.palette().color(QPalette::Base));

    struct Case {
        const char* Name;
        QString Text;
        QPoint Place;
    };
    const Case labels[] = {
        {"ProductName", QStringLiteral("Kranolit"), {88, 16}},
        {"Version", QString::fromUtf8(BuildSettings::ProgramVersion), {88, 40}},
        {"Copyright", QString::fromUtf8(BuildSettings::Copyright), {8, 80}},
    };
    for (const Case& c : labels) {
        SCOPED_TRACE(c.Name);
        auto* label = Child<QLabel>(box, c.Name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), panel);
        EXPECT_EQ(label->text(), c.Text);
        EXPECT_EQ(label->pos(), c.Place);
        EXPECT_GE(label->height(), 13);
        // right() is the last column inside the label. With a panel 201 wide the limit is 199,
        // which keeps column 200 free.
        EXPECT_LE(label->geometry().right(), panel->width() - 2);
    }
    auto* copyright = Child<QLabel>(box, "Copyright");
    EXPECT_EQ(copyright->width(), 183);
    // The label must be tall enough for its text once wrapped to 183 pixels, or the last line
    // would be cut off.
    EXPECT_GE(copyright->height(), copyright->heightForWidth(183));

    // The address sits below the copyright line, at its designed place
    // unless a wrapped copyright line pushed it down, and shows all of
    // itself on one line (the configured address is short).
    auto* link = Child<QLabel>(box, "Comments");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parentWidget(), panel);
    EXPECT_EQ(link->text(), QString::fromUtf8(BuildSettings::Homepage));
    EXPECT_EQ(link->x(), 8);
    EXPECT_GE(link->y(), 104);
    EXPECT_GT(link->y(), copyright->geometry().bottom());
    // Shrinks the 201 by 137 panel by 2 pixels on each side, so the link has to lie within x 2 to
    // 198 and y 2 to 134.
    EXPECT_TRUE(panel->rect().adjusted(2, 2, -2, -2).contains(link->geometry()));
    EXPECT_GE(link->width(), 94);
    EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text()));
    // Less than two line spacings high means that the address has not wrapped.
    EXPECT_LT(link->height(), 2 * link->fontMetrics().lineSpacing());
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    const QColor blue(0, 0, 255);
    EXPECT_EQ(link->palette().color(link->foregroundRole()), blue);
    // The palette only says which colour is meant; this looks for it in the painted result. One
    // exact match is enough, since smoothed glyph edges blend with the background.
    const QImage drawn = link->grab().toImage();
    bool blueDrawn = false;
    for (int y = 0; y < drawn.height() && !blueDrawn; ++y)
        for (int x = 0; x < drawn.width() && !blueDrawn; ++x)
            blueDrawn = drawn.pixelColor(x, y) == blue;
    EXPECT_TRUE(blueDrawn);
}

// The icon is drawn pixel for pixel from the picture of the screen's
// resolution (CTest also runs this at scale factors 1.5 and 2).
TEST(AboutBox, ShowsTheProgramIcon)
{
    TAboutBox box;
    ShowAndExpose(box);
    auto* icon = Child<QWidget>(box, "ProgramIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(24, 16, 32, 32));
    // The geometry is in logical pixels, the picture in device pixels: 32 at scale 1.5 gives 48,
    // and at 2 gives 64.
    const int pixels = qRound(32 * icon->devicePixelRatioF());
    const QImage expected =
        QImage(QStringLiteral(":/icons/kranolit-%1.png").arg(pixels)).convertToFormat(QImage::Format_ARGB32);
    // A picture that failed to load is null and has size 0 by 0, so the test stops here instead of
    // reading pixels from it.
    ASSERT_EQ(expected.size(), QSize(pixels, pixels));
    const QImage drawn = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), expected.size());
    int opaque = 0;
    int differing = 0;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            if (qAlpha(expected.pixel(x, y)) == 255) {
                // Only fully opaque pixels are compared, as translucent ones mix with whatever
                // lies behind the icon.
                ++opaque;
                differing += drawn.pixel(x, y) != expected.pixel(x, y);
            }
    // Keeps the next check from passing on nothing: at 32 pixels, more than 256 of the 1024 must
    // have been compared.
    EXPECT_GT(opaque, pixels * pixels / 4);
    EXPECT_EQ(differing, 0);
}

// Clicking the address hands the configured address to the opener, even
// when the label shows something else; a failing opener changes nothing.
TEST(AboutBox, LinkOpensTheConfiguredAddress)
{
    struct Case {
        const char* Name;
        bool Opens;
        const char* Shown;  // label text put in place before the click
    };
    const Case cases[] = {
        {"opened", true, nullptr},
        {"failed", false, nullptr},
        {"label altered", true, "https://example.invalid/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the opener that refers to it, so it is destroyed after that opener has
        // been removed.
        QList<QUrl> opened;
        const TOpenerScope opener([&](const QUrl& url) {
            opened.append(url);
            return c.Opens;
        });
        QStringList messages;
        // Collects messages sent through the dialogs' sink, to show that a failed opening is not
        // reported to the player.
        const TMessageSinkScope sink([&](TMessageKind, const QString& text) { messages.append(text); });
        TAboutBox box;
        auto* link = Child<QLabel>(box, "Comments");
        ASSERT_NE(link, nullptr);
        if (c.Shown)
            link->setText(QString::fromUtf8(c.Shown));
        bool stillModal = false;
        const TModalRun run = RunModal(box, [&](QDialog& dialog) {
            QTest::mouseClick(link, Qt::LeftButton);
            QCoreApplication::processEvents();
            // Has to be sampled inside the loop, because RunModal() closes the dialog before it
            // returns.
            stillModal = QApplication::activeModalWidget() == &dialog;
        });
        EXPECT_FALSE(run.ClosedByAction);
        EXPECT_TRUE(stillModal);
        // One click must give exactly one call; the assertion also keeps front() from being used
        // on an empty list.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front(), QUrl(QString::fromUtf8(BuildSettings::Homepage)));
        EXPECT_TRUE(messages.isEmpty());
    }
}
