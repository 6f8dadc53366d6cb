// The platform layer: bitmaps with a key colour, the canvas, stored bitmaps
// and texts, message boxes and the hooks run before them, and the
// application's handling of faults.
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/heldkeys.h"
#include "platform/resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "keyevents.h"
#include "printers.h"
#include "qtwarnings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <map>
#include <set>
#include <vector>

namespace {

// Paints the whole bitmap through its canvas and leaves the brush set to this colour. It needs a
// solid brush: once the style is bsClear, FillRect paints nothing.
void Fill(TBitmap& bitmap, TColor colour)
{
    bitmap.Canvas().Brush.Color = colour;
    bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

}  // namespace

TEST(Canvas, KeyColourLeavesTheDestinationAndNothingElseBlends)
{
    // Three neighbours tell the cases apart: the key colour itself, a red one step away from it,
    // and white. A key matched with any tolerance would drop the second one as well.
    TBitmap picture(3, 1);
    picture.Image().setPixel(0, 0, ToPixel(clRed));
    picture.Image().setPixel(1, 0, ToPixel(RGBColor(254, 0, 0)));
    picture.Image().setPixel(2, 0, ToPixel(clWhite));

    // The background differs from all three picture pixels, so a pixel left alone, a pixel copied
    // and a pixel mixed from both would each give a different value.
    TBitmap target(3, 1);
    Fill(target, RGBColor(10, 20, 30));
    picture.Transparent = true;
    picture.TransparentColor = clRed;
    target.Canvas().Draw(0, 0, picture);
    EXPECT_EQ(target.Pixel(0, 0), RGBColor(10, 20, 30));
    EXPECT_EQ(target.Pixel(1, 0), RGBColor(254, 0, 0));
    EXPECT_EQ(target.Pixel(2, 0), clWhite);

    // With Transparent off the key colour is drawn like any other, although TransparentColor is
    // still set to it.
    picture.Transparent = false;
    target.Canvas().Draw(0, 0, picture);
    EXPECT_EQ(target.Pixel(0, 0), clRed);
}

TEST(Canvas, FillCopyAndDrawAreClippedToTheTarget)
{
    TBitmap target(10, 10);
    Fill(target, clBlack);
    target.Canvas().Brush.Color = 0xCCFFFF;
    // The right and bottom edges are not part of a rectangle. Clipped to the bitmap, this one
    // covers columns 0 to 2 and rows 0 to 1, so (2, 1) is painted while (3, 1) and (2, 2) stay
    // black.
    target.Canvas().FillRect(Rect(-5, -5, 3, 2));
    EXPECT_EQ(target.Pixel(0, 0), TColor(0xCCFFFF));
    EXPECT_EQ(target.Pixel(2, 1), TColor(0xCCFFFF));
    EXPECT_EQ(target.Pixel(3, 1), clBlack);
    EXPECT_EQ(target.Pixel(2, 2), clBlack);

    TBitmap source(4, 4);
    Fill(source, RGBColor(1, 2, 3));
    // Marks the last pixel of the source, so that the checks below can tell which part of it
    // arrived.
    source.Image().setPixel(3, 3, ToPixel(RGBColor(9, 9, 9)));
    // Only the top left 2 by 2 pixels of the source fit: target (9, 9) takes source (1, 1), and
    // the marked pixel would land on (11, 11), outside. The clipping has to cut the source, not
    // squeeze it into the part that can be seen.
    target.Canvas().CopyRect(Rect(8, 8, 12, 12), source.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(target.Pixel(8, 8), RGBColor(1, 2, 3));
    EXPECT_EQ(target.Pixel(9, 9), RGBColor(1, 2, 3));
    EXPECT_EQ(target.Pixel(7, 7), clBlack);

    // A negative position skips source pixels: target (0, 0) is source (3, 3), the marked one.
    target.Canvas().Draw(-3, -3, source);
    EXPECT_EQ(target.Pixel(0, 0), RGBColor(9, 9, 9));

    // The brush colour is still the light one set above, so a fill that ignored the clear style
    // would show at (5, 5), which none of the earlier steps touched.
    target.Canvas().Brush.Style = TBrushStyle::bsClear;
    target.Canvas().FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(target.Pixel(5, 5), clBlack);
}

TEST(Canvas, ScaledTargetRepeatsPicturePixelsWithoutBlur)
{
    TBitmap picture(2, 1);
    picture.Image().setPixel(0, 0, ToPixel(RGBColor(200, 0, 0)));
    picture.Image().setPixel(1, 0, ToPixel(RGBColor(0, 0, 200)));
    // The third argument is the scale: 4 by 2 canvas units are held in an image of 8 by 4 pixels.
    // Canvas calls take units, while Image() gives the real pixels.
    TBitmap target(4, 2, 2);
    Fill(target, clBlack);
    // The loop below reads real pixels by column, so a wrong size has to stop the test here.
    ASSERT_EQ(target.Image().width(), 8);
    // Unit (1, 1) begins at real pixel (2, 2), and each picture pixel becomes a block of 2 by 2.
    // The red one therefore fills columns 2 and 3, the blue one columns 4 and 5, in rows 2 and 3.
    target.Canvas().Draw(1, 1, picture);
    const QImage& pixels = target.Image();
    // Columns 1 and 6 lie just outside the picture and must still be black. Smoothing while
    // scaling would show there or as a mixed colour between columns 3 and 4.
    for (int y : {2, 3}) {
        EXPECT_EQ(pixels.pixel(1, y), ToPixel(clBlack));
        EXPECT_EQ(pixels.pixel(2, y), ToPixel(RGBColor(200, 0, 0)));
        EXPECT_EQ(pixels.pixel(3, y), ToPixel(RGBColor(200, 0, 0)));
        EXPECT_EQ(pixels.pixel(4, y), ToPixel(RGBColor(0, 0, 200)));
        EXPECT_EQ(pixels.pixel(5, y), ToPixel(RGBColor(0, 0, 200)));
        EXPECT_EQ(pixels.pixel(6, y), ToPixel(clBlack));
    }
}

TEST(Canvas, TextWithClearBrushKeepsTheBackground)
{
    TBitmap target(200, 30);
    Fill(target, RGBColor(0, 140, 157));
    TCanvas& canvas = target.Canvas();
    // Fill needed the solid brush, so the style changes only after it.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Size = 11;
    canvas.Font.Style = fsBold;
    canvas.Font.Color = clWhite;
    canvas.TextOut(2, 2, QStringLiteral("Zażółć gęślą"));
    // Only pixels of exactly the font colour count, since smoothed edges mix with the background.
    // The limit of 50 asks for real strokes without tying the test to the shapes of one font.
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            white += target.Pixel(x, y) == clWhite;
    EXPECT_GT(white, 50);
    EXPECT_EQ(target.Pixel(199, 29), RGBColor(0, 140, 157));
    EXPECT_EQ(target.Pixel(0, 0), RGBColor(0, 140, 157));
}

TEST(StoredBitmaps, MalformedDataIsRefused)
{
    // A header of 40 bytes, then two rows. A row of one 24-bit pixel takes 3 bytes and is padded
    // to 4, hence 4 * 2.
    QByteArray good(40 + 4 * 2, '\0');
    // Writes the value lowest byte first, as the format has it. The cast to unsigned comes before
    // the shift, so that the bytes of a negative value are well defined too.
    const auto put32 = [&](QByteArray& d, int at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    };
    // Header size, width and height. A positive height means that the rows are stored from the
    // bottom up.
    put32(good, 0, 40);
    put32(good, 4, 1);
    put32(good, 8, 2);
    // The number of planes and the bits per pixel are 16-bit fields. Their high bytes are already
    // zero, so setting the low byte is enough.
    good[12] = 1;
    good[14] = 24;
    good[40] = char(0x30);  // bottom row, blue
    good[41] = char(0x20);
    good[42] = char(0x10);
    // The untouched data must decode first. Otherwise the broken copies below could be refused for
    // a fault they all share, and the test would prove nothing about the single fields.
    const QImage image = DecodeDib(good);
    ASSERT_EQ(image.size(), QSize(1, 2));
    // The first stored row is the bottom one and its bytes run blue, green, red. So 0x30, 0x20,
    // 0x10 come back at (0, 1) as red 0x10, green 0x20, blue 0x30.
    EXPECT_EQ(image.pixel(0, 1), qRgb(0x10, 0x20, 0x30));

    // One field spoilt in a copy of the good data: its offset in the header and the value put
    // there.
    struct Case {
        const char* What;
        int At;
        std::int32_t Value;
    };
    // Each case breaks a single rule. For the last one, three rows need 12 bytes of pixels, but
    // only 8 follow the header.
    const Case broken[] = {{"header size", 0, 12}, {"zero width", 4, 0}, {"8 bits", 14, 8},
                           {"compressed", 16, 1}, {"palette", 32, 4}, {"too tall for the data", 8, 3}};
    for (const Case& c : broken) {
        QByteArray data = good;
        // The bit count is 16 bits wide. A 32-bit write at 14 would run on into the compression
        // field at 16, which is a case of its own.
        if (c.At == 14)
            data[14] = char(c.Value);
        else
            put32(data, c.At, c.Value);
        EXPECT_THROW(DecodeDib(data), EInvalidGraphic) << c.What;
    }
    // Thirty bytes end inside the header, so the length has to be checked before the fields are
    // read.
    EXPECT_THROW(DecodeDib(good.left(30)), EInvalidGraphic);
}

TEST(StoredBitmaps, UnknownNameRaisesAnErrorNamingIt)
{
    struct Case {
        const char* Name;
        const char* Told;
    };
    // The name is told exactly as it was asked for, path characters included.
    const Case cases[] = {{"ELEMENT_NOWHERE", "Nie znaleziono zasobu ELEMENT_NOWHERE."},
                          {"../ZENDRIK", "Nie znaleziono zasobu ../ZENDRIK."},
                          {"", "Nie znaleziono zasobu ."}};
    for (const Case& c : cases) {
        // A call that returns reaches ADD_FAILURE. An exception of another type is not caught
        // here, and the test framework reports it as a failure.
        try {
            LoadPicture(QString::fromUtf8(c.Name));
            ADD_FAILURE() << "no error for '" << c.Name << "'";
        } catch (const EResNotFound& error) {
            EXPECT_EQ(std::string(error.what()), c.Told);
        }
    }
}

TEST(StoredTexts, UnknownNameRaisesAnErrorNamingIt)
{
    // A stored text is read first, so that the error below is known to come from the name and not
    // from texts failing altogether.
    EXPECT_TRUE(FormText(QStringLiteral("rules.txt")).startsWith(QStringLiteral("ZASADY GRY\n")));
    try {
        FormText(QStringLiteral("zasady.txt"));
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& error) {
        // The message bytes are UTF-8, so they are decoded before the comparison.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Nie znaleziono zasobu zasady.txt."));
    }
}

TEST(Messages, SinkReceivesTextAndEveryWindowsHookRunsFirst)
{
    // Hooks and sink write to one list, so the comparison at the end checks their order as well as
    // their number.
    std::vector<QString> events;
    const auto record = [&](TMessageKind kind, const QString& text) {
        events.push_back((kind == TMessageKind::Error ? QStringLiteral("error:") : QStringLiteral("info:")) + text);
    };
    // The sink outlives both hook scopes, so the last message still arrives here and not in a real
    // box.
    TMessageSinkScope sink(record);
    {
        // A hook is in force for as long as its object lives. The nested blocks end the second one
        // before the first, as windows closing one after the other would.
        TBeforeModalHook first([&] { events.push_back(QStringLiteral("first")); });
        {
            TBeforeModalHook second([&] { events.push_back(QStringLiteral("second")); });
            // Both hooks run, in the order they were made, and only then does the text reach the
            // sink.
            ShowMessage(QStringLiteral("Dzień dobry"));
        }
        // The second window is gone; the first one's hook stays.
        ShowErrorMessage(QStringLiteral("Błąd"));
    }
    // With no hook left, the message still goes through, with nothing before it.
    ShowMessage(QStringLiteral("Koniec"));
    const std::vector<QString> expected = {QStringLiteral("first"), QStringLiteral("second"),
                                           QStringLiteral("info:Dzień dobry"), QStringLiteral("first"),
                                           QStringLiteral("error:Błąd"), QStringLiteral("info:Koniec")};
    EXPECT_EQ(events, expected);
}

namespace {

// One key reaching the box, so many milliseconds after it opened.
struct TBoxKey {
    // Milliseconds counted from the opening of the box; KeysUntilTheBoxCloses adds the opening
    // time to get the timestamp.
    std::int64_t At;
    Qt::Key Key;
    // A tap is a whole press and release, so a step with no stroke named is a fresh press of the
    // key.
    TStroke Stroke = TStroke::Tap;
};

// Shows a real message box and, from inside its event loop, sends it the
// keys one after the other on a clock of the test's own (the keys carry its
// time); returns the index of the key after which the box was gone (-1 when
// it stayed, and is then closed by the test).  `mouse` clicks its button
// instead, first.
int KeysUntilTheBoxCloses(const std::vector<TBoxKey>& keys, bool mouse = false)
{
    // Starting above zero gives a key sent at offset 0 a real timestamp; the THeldKeys cases treat
    // zero as no time at all.
    std::int64_t now = 1000;
    const std::int64_t opened = now;
    // The lambda holds a reference to `now`, so moving that variable moves the clock the box
    // reads. The delays in the cases pass without any real waiting.
    const TMessageClockScope clock([&] { return now; });
    // Has to live until ShowMessage returns, since it takes the warnings the offscreen platform
    // writes about the box.
    const TOffscreenLimits box;
    // Still -2 at the end means that the script below never got hold of a box, which no expected
    // result matches.
    int closedAfter = -2;
    // ShowMessage does not return until the box closes, so the script is queued before the call
    // and runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Null also when the active modal widget is something other than a message box.
        if (box == nullptr) {
            ADD_FAILURE() << "no message box";
            return;
        }
        closedAfter = -1;
        // Keys count only in an active box. If it never becomes active, it must still be closed,
        // or ShowMessage would not return and the test would hang.
        if (!QTest::qWaitForWindowActive(box)) {
            ADD_FAILURE() << "the message box is not active";
            box->reject();
            return;
        }
        // A click that closes the box gives 0, the same result as a first key that closes it; the
        // caller passes no keys with the mouse.
        if (mouse) {
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            if (!box->isVisible())
                closedAfter = 0;
        }
        // Stops at the first key that closes the box, so later steps are not sent to a window that
        // has gone.
        for (size_t i = 0; i < keys.size() && box->isVisible(); ++i) {
            // The clock moves before the key is sent, so that the box's clock and the key's
            // timestamp agree when it judges the key.
            now = opened + keys[i].At;
            Send(box->windowHandle(), keys[i].Key, keys[i].Stroke, std::uint64_t(now));
            if (!box->isVisible())
                closedAfter = int(i);
        }
        // Ends the box's event loop after the last key, which lets ShowMessage return; closedAfter
        // stays -1.
        if (box->isVisible())
            box->reject();
    });
    ShowMessage(QStringLiteral("Koniec gry - woda wyciekła.\n\nZdobyte punkty: 300"));
    return closedAfter;
}

}  // namespace

TEST(Messages, KeysMeantForTheGameDoNotCloseTheBox)
{
    struct Case {
        const char* Name;
        std::vector<TBoxKey> Keys;
        // Index in Keys of the step that closes the box, counted from 0.
        int ClosedAfter;
    };
    // The guard ends exactly at MessageKeyGuardMs: a Space one millisecond earlier is ignored, one
    // at that time closes the box. Time alone is not enough for a key held from before, whose
    // repeats at 5000 still do nothing. In the first case its release is step 4 and the new press
    // step 5, hence 5. A new press inside the guard is ignored like a repeat, and Escape is not
    // guarded at all.
    const Case cases[] = {
        {"a key held since before the box, as an X server repeats it, until a new press",
         {{0, Qt::Key_Return, TStroke::ServerRepeat},
          {40, Qt::Key_Return, TStroke::MarkedServerRepeat},
          {MessageKeyGuardMs, Qt::Key_Return, TStroke::ServerRepeat},
          {5000, Qt::Key_Return, TStroke::ServerRepeat},
          {5000, Qt::Key_Return, TStroke::Up},
          {5100, Qt::Key_Return}},
         5},
        {"a key held since before the box, as Wayland repeats it, until a new press",
         {{0, Qt::Key_Space, TStroke::ClientRepeat},
          {MessageKeyGuardMs, Qt::Key_Space, TStroke::ClientRepeat},
          {5000, Qt::Key_Space, TStroke::ClientRepeat},
          {5000, Qt::Key_Space, TStroke::Up},
          {5100, Qt::Key_Space}},
         4},
        {"presses in the first moments",
         {{0, Qt::Key_Return}, {100, Qt::Key_Enter}, {MessageKeyGuardMs - 1, Qt::Key_Space}, {MessageKeyGuardMs, Qt::Key_Space}},
         3},
        {"a held key let go and pressed anew in the first moments, then once more",
         {{0, Qt::Key_Return, TStroke::ServerRepeat},
          {100, Qt::Key_Return, TStroke::Up},
          {200, Qt::Key_Return},
          {MessageKeyGuardMs, Qt::Key_Return}},
         3},
        {"Enter when it can be read", {{MessageKeyGuardMs, Qt::Key_Return}}, 0},
        // Space clicks OK as it comes up, and its release counts even when
        // the key repeated meanwhile (as Wayland marks repeats, and as Qt
        // marks an X server's at times).
        {"Space put down when it can be read and held until it comes up",
         {{MessageKeyGuardMs, Qt::Key_Space, TStroke::Down},
          {1000, Qt::Key_Space, TStroke::ClientRepeat},
          {1040, Qt::Key_Space, TStroke::ClientRepeat},
          {1100, Qt::Key_Space, TStroke::Up}},
         3},
        {"the same with the repeats marked as an X server's",
         {{MessageKeyGuardMs, Qt::Key_Space, TStroke::Down},
          {1000, Qt::Key_Space, TStroke::MarkedServerRepeat},
          {1040, Qt::Key_Space, TStroke::MarkedServerRepeat},
          {1100, Qt::Key_Space, TStroke::Up}},
         3},
        {"the keypad's Enter later on", {{2000, Qt::Key_Enter}}, 0},
        {"Escape at once, as ever", {{0, Qt::Key_Escape}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(KeysUntilTheBoxCloses(c.Keys), c.ClosedAfter);
    }
    // The mouse closes it at once.
    EXPECT_EQ(KeysUntilTheBoxCloses({}, true), 0);
}

TEST(HeldKeys, TellAKeyPutDownFromTheRepeatsOfAHeldOne)
{
    // A press (true) or release (false) of a key at a time, marked as an
    // auto-repeat or not; for a press, whether it repeats a held key.  A
    // step of Qt::Key_unknown is the application losing the keyboard
    // (Press false) or getting it back (Press true).
    struct TStep {
        // True for a press or for the keyboard coming back, false for a release or for its loss.
        bool Press;
        Qt::Key Key;
        // The event's timestamp in milliseconds; 0 stands for an event without one.
        std::uint64_t At;
        bool Marked = false;
        // The expected answer of Repeats(), compared for presses only.
        bool Repeats = false;
    };
    struct Case {
        const char* Name;
        std::vector<TStep> Steps;
    };
    // The auto-repeat mark alone does not decide. Under X, the release and the press at 800 carry
    // no mark but share a timestamp, so the press is a repeat; the release at 900 and the press at
    // 1300 do not, so that press is new. A press of another key between the two at 200 breaks the
    // pair, and equal zero times do not make one. A second press with no release before it is a
    // repeat, unless the application went inactive meanwhile.
    const Case cases[] = {
        {"put down and let go, again and again",
         {{true, Qt::Key_Space, 100}, {false, Qt::Key_Space, 180}, {true, Qt::Key_Space, 400}, {false, Qt::Key_Space, 450}}},
        {"held under X: a release and a press with one timestamp, marked or not",
         {{true, Qt::Key_Return, 100},
          {false, Qt::Key_Return, 760, true},
          {true, Qt::Key_Return, 760, true, true},
          {false, Qt::Key_Return, 800},
          {true, Qt::Key_Return, 800, false, true},
          {false, Qt::Key_Return, 840},
          {true, Qt::Key_Return, 840, false, true},
          {false, Qt::Key_Return, 900},
          {true, Qt::Key_Return, 1300},
          {false, Qt::Key_Return, 1350}}},
        {"held under Wayland: marked presses alone",
         {{true, Qt::Key_Space, 100},
          {true, Qt::Key_Space, 700, true, true},
          {true, Qt::Key_Space, 740, true, true},
          {false, Qt::Key_Space, 800},
          {true, Qt::Key_Space, 900},
          {false, Qt::Key_Space, 950}}},
        {"a second press with no release between",
         {{true, Qt::Key_Enter, 100}, {true, Qt::Key_Enter, 300, false, true}, {false, Qt::Key_Enter, 400}}},
        {"held since before the application saw it go down",
         {{false, Qt::Key_Space, 500},
          {true, Qt::Key_Space, 500, false, true},
          {false, Qt::Key_Space, 540},
          {true, Qt::Key_Space, 540, false, true},
          {false, Qt::Key_Space, 600},
          {true, Qt::Key_Space, 900},
          {false, Qt::Key_Space, 950}}},
        {"each key on its own",
         {{true, Qt::Key_Space, 100},
          {true, Qt::Key_Return, 150},
          {false, Qt::Key_Space, 160},
          {true, Qt::Key_Space, 300},
          {false, Qt::Key_Return, 310},
          {false, Qt::Key_Space, 320}}},
        {"a release and a press in one millisecond with another key between",
         {{true, Qt::Key_Space, 100},
          {false, Qt::Key_Space, 200},
          {true, Qt::Key_Left, 200},
          {false, Qt::Key_Left, 200},
          {true, Qt::Key_Space, 200},
          {false, Qt::Key_Space, 250}}},
        {"a release and a press in one millisecond with another key put down between",
         {{true, Qt::Key_Space, 100},
          {false, Qt::Key_Space, 200},
          {true, Qt::Key_Left, 200},
          {true, Qt::Key_Space, 200},
          {false, Qt::Key_Space, 250},
          {false, Qt::Key_Left, 260}}},
        {"presses without a time",
         {{true, Qt::Key_Space, 0}, {false, Qt::Key_Space, 0}, {true, Qt::Key_Space, 0}, {false, Qt::Key_Space, 0}}},
        {"a key let go while another application had the keyboard",
         {{true, Qt::Key_Space, 100},
          {false, Qt::Key_unknown, 0},
          {true, Qt::Key_unknown, 0},
          {true, Qt::Key_Space, 5000},
          {false, Qt::Key_Space, 5100}}},
        {"held keys forgotten as the application stops being active, not as it comes back",
         {{true, Qt::Key_Space, 100},
          {false, Qt::Key_unknown, 0},
          {true, Qt::Key_Space, 5000},
          {true, Qt::Key_unknown, 0},
          {true, Qt::Key_Space, 5300, false, true},
          {false, Qt::Key_Space, 5400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        THeldKeys keys;
        // The keys put down and not let go since, as the steps say; the
        // keyboard lost forgets them.
        std::set<int> down;
        // `down` is a plain model kept beside the tracker. AnyDown() is compared with it after
        // each step, not only at the end.
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const TStep& step = c.Steps[i];
            if (step.Key == Qt::Key_unknown) {
                // Only going inactive empties the model: keys pressed before the application
                // becomes active again are still held afterwards.
                keys.Note(QApplicationStateChangeEvent(step.Press ? Qt::ApplicationActive : Qt::ApplicationInactive));
                if (!step.Press)
                    down.clear();
            } else {
                QKeyEvent event(step.Press ? QEvent::KeyPress : QEvent::KeyRelease, step.Key, Qt::NoModifier,
                                QString(), step.Marked);
                // The constructor takes no time, and without this call the pairs with equal
                // timestamps could not be told from new presses.
                event.setTimestamp(step.At);
                // The press is noted before it is asked about: Repeats() answers for an event the
                // tracker has already taken in.
                keys.Note(event);
                if (step.Press) {
                    EXPECT_EQ(keys.Repeats(event), step.Repeats) << "step " << i;
                    down.insert(step.Key);
                } else {
                    down.erase(step.Key);
                }
            }
            // This holds inside a repeat pair too: after the release at 760 nothing is down until
            // the press of the same millisecond.
            EXPECT_EQ(keys.AnyDown(), !down.empty()) << "step " << i;
        }
        // Every case ends with its keys let go, so anything still down here is a key the tracker
        // failed to forget.
        EXPECT_FALSE(keys.AnyDown());
    }

    // A window that closes takes the keys last pressed in it along: their
    // releases go to it.  A key held in another window stays down, and a
    // key whose repeats went to the window is forgotten with it.
    {
        THeldKeys keys;
        // Plain objects are enough, since the windows matter here only by their addresses.
        QObject board, box;
        // Notes the key for the given window and, for a press, tells whether it repeats. A release
        // gives false without asking.
        const auto note = [&](QEvent::Type type, Qt::Key key, std::uint64_t at, const QObject& window) {
            QKeyEvent event(type, key, Qt::NoModifier, QString());
            event.setTimestamp(at);
            keys.Note(event, &window);
            return type == QEvent::KeyPress && keys.Repeats(event);
        };
        note(QEvent::KeyPress, Qt::Key_Left, 100, board);
        note(QEvent::KeyPress, Qt::Key_Escape, 200, box);
        // Escape was last pressed in the box and goes with it, while Left belongs to the board and
        // stays down.
        keys.WindowClosed(&box);
        EXPECT_TRUE(keys.AnyDown()) << "the arrow held on the board";
        note(QEvent::KeyRelease, Qt::Key_Left, 300, board);
        EXPECT_FALSE(keys.AnyDown()) << "Escape, let up in the closed box";
        // No release of Escape was ever noted. Had it not been forgotten, this press would pass
        // for a second one without a release, which is a repeat.
        EXPECT_FALSE(note(QEvent::KeyPress, Qt::Key_Escape, 900, board)) << "the next Escape";
        note(QEvent::KeyRelease, Qt::Key_Escape, 950, board);
        note(QEvent::KeyPress, Qt::Key_Space, 1000, board);
        // The release and the press at 1400 form a repeat pair delivered to the box. From then on
        // Space counts as the box's key, though it first went down on the board.
        note(QEvent::KeyRelease, Qt::Key_Space, 1400, box);
        EXPECT_TRUE(note(QEvent::KeyPress, Qt::Key_Space, 1400, box)) << "Space held into the box";
        keys.WindowClosed(&box);
        EXPECT_FALSE(keys.AnyDown()) << "Space, its repeats gone with the box";
        EXPECT_FALSE(note(QEvent::KeyPress, Qt::Key_Space, 2000, board)) << "the next Space";
    }

    // A press never noted (the accessibility bridge posts presses again,
    // and the program's own presses are not the window system's) goes by
    // its own auto-repeat mark, whatever was noted of other keys.
    THeldKeys keys;
    // Another key is noted first, so the tracker is not empty when it is asked about Space.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString());
    other.setTimestamp(100);
    keys.Note(other);
    for (const bool marked : {true, false}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), marked);
        press.setTimestamp(700);
        EXPECT_EQ(keys.Repeats(press), marked) << (marked ? "marked" : "not marked");
    }
}

namespace {

// Stands for a handler with a fault: a user event makes it throw, and other events go to QObject
// as usual.
class TThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::out_of_range("vector::_M_range_check: __n (which is 14) >= this->size() (which is 14)");
        return QObject::event(e);
    }
};

}  // namespace

TEST(Application, FaultsAreToldInPolishAndTheLoopGoesOn)
{
    std::vector<std::pair<TMessageKind, QString>> shown;
    TMessageSinkScope sink([&](TMessageKind kind, const QString& text) { shown.emplace_back(kind, text); });
    TThrowingObject object;
    // Two events, because the second is delivered only if the loop survives the first exception.
    // Qt takes ownership of posted events and deletes them.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // The technical text goes to standard error, so the capture has to begin before the events are
    // processed.
    testing::internal::CaptureStderr();
    QCoreApplication::processEvents();
    const std::string technical = testing::internal::GetCapturedStderr();
    // Two messages for two events. The checks below read by index, so a shorter list must stop the
    // test here.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, TMessageKind::Error);
    // The library's own text goes to standard error only.
    EXPECT_EQ(shown[0].second, QStringLiteral("Wystąpił nieoczekiwany błąd podczas obsługi zdarzenia."));
    EXPECT_NE(technical.find("vector::_M_range_check"), std::string::npos) << technical;
}

TEST(Application, OurOwnErrorsAddTheirText)
{
    std::vector<QString> shown;
    TMessageSinkScope sink([&](TMessageKind, const QString& text) { shown.push_back(text); });
    testing::internal::CaptureStderr();
    // The first argument is put after "podczas" in the sentence, so it has to be in the case that
    // word asks for. The program's own error then adds its text after an empty line.
    RunGuarded("rysowania okna", [] { LoadPicture(QStringLiteral("ELEMENT_NOWHERE")); });
    // A thrown value that is no exception object carries no text, so the message ends after the
    // first sentence.
    RunGuarded("przepływu wody", [] { throw 42; });
    const std::string technical = testing::internal::GetCapturedStderr();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringLiteral("Wystąpił nieoczekiwany błąd podczas rysowania okna.\n\n"
                                       "Nie znaleziono zasobu ELEMENT_NOWHERE."));
    EXPECT_EQ(shown[1], QStringLiteral("Wystąpił nieoczekiwany błąd podczas przepływu wody."));
    EXPECT_NE(technical.find("ELEMENT_NOWHERE"), std::string::npos);
}

// The repeats of a held key that acts once a press (Space, Enter, the
// letters, the function keys) go no further than the application object:
// neither the windows nor what watches the window system's key events
// (the accessibility bridge, for the screen reader) see them.  The arrows
// repeat on to the windows, but only as the program's own events.
TEST(Application, RepeatsOfHeldKeysGoNoFurtherThanTheWindows)
{
    QWidget window;
    window.show();
    // The keys are sent to the window's handle, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct TCounter : QObject {
        std::map<int, int> Presses;              // as the widgets get them
        std::map<int, int> FromTheWindowSystem;  // as the bridge takes them
        std::map<int, int> Releases;             // as the widgets get them
        std::map<int, int> ReleasesFromTheWindowSystem;
        // Installed on the application object, this sees events on their way to any object. It
        // only counts and returns false, so each event still goes on.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const bool press = event->type() == QEvent::KeyPress;
            // The same key also passes through the native window object; counting widgets alone
            // keeps it from being counted twice.
            if ((press || event->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                ++(press ? Presses : Releases)[key];
                // Qt marks events from the window system as spontaneous, and those the program
                // sends itself are not. These counts are thus a part of Presses and Releases.
                if (event->spontaneous())
                    ++(press ? FromTheWindowSystem : ReleasesFromTheWindowSystem)[key];
            }
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    std::uint64_t now = 70000;
    // The first four keys act once a press, the two arrows repeat. All of them get the same
    // strokes, so the counts differ only by how the key is treated.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_K, Qt::Key_F3, Qt::Key_Left, Qt::Key_Down}) {
        Send(window.windowHandle(), key, TStroke::Down, now += 1000);
        // The two kinds of X repeat send a release and a press, the Wayland kind a press alone.
        // For each key that makes five presses (down, three repeats, tap) and four releases (two
        // in repeats, up, tap).
        for (const TStroke repeat : {TStroke::ServerRepeat, TStroke::MarkedServerRepeat, TStroke::ClientRepeat})
            Send(window.windowHandle(), key, repeat, now += 40);
        Send(window.windowHandle(), key, TStroke::Up, now += 40);
        Send(window.windowHandle(), key, TStroke::Tap, now += 300);
    }
    // Taken off before the comparisons, so that no later event changes the counts.
    QCoreApplication::instance()->removeEventFilter(&counter);
    // Of the five presses sent, the first and the tap reach the widgets for Space, Return, K and
    // F3. The arrows keep all five.
    EXPECT_EQ(counter.Presses, (std::map<int, int>{{Qt::Key_Space, 2}, {Qt::Key_Return, 2}, {Qt::Key_K, 2},
                                                   {Qt::Key_F3, 2}, {Qt::Key_Left, 5}, {Qt::Key_Down, 5}}));
    // For the arrows 5 - 2 = 3 presses come as the program's own events: exactly the repeats.
    EXPECT_EQ(counter.FromTheWindowSystem, (std::map<int, int>{{Qt::Key_Space, 2}, {Qt::Key_Return, 2}, {Qt::Key_K, 2},
                                                               {Qt::Key_F3, 2}, {Qt::Key_Left, 2}, {Qt::Key_Down, 2}}));
    // Every release reaches the windows; of a held key's, only the first
    // (it might have been the only one) goes past the bridge.
    const std::map<int, int> eachKey{{Qt::Key_Space, 4}, {Qt::Key_Return, 4}, {Qt::Key_K, 4},
                                     {Qt::Key_F3, 4},    {Qt::Key_Left, 4},   {Qt::Key_Down, 4}};
    EXPECT_EQ(counter.Releases, eachKey);
    // The held key gives three releases. The first passes as the window system's own and the other
    // two as the program's; the release of the tap makes the second.
    EXPECT_EQ(counter.ReleasesFromTheWindowSystem,
              (std::map<int, int>{{Qt::Key_Space, 2}, {Qt::Key_Return, 2}, {Qt::Key_K, 2}, {Qt::Key_F3, 2},
                                  {Qt::Key_Left, 2}, {Qt::Key_Down, 2}}));
}
