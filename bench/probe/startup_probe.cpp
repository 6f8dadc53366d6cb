// Starts either the game's main window or a bare Qt main window with a menu
// and, as soon as its first frame has been painted, writes the time since
// the moment given on its command line (CLOCK_MONOTONIC, nanoseconds) to its
// standard output and ends at once.  The benchmarks start it as a new
// process, so the time includes everything from the start of a process to
// its first frame on the screen.
#include "main/mainform.h"
#include "main/widgets.h"
#include "platform/application.h"
#include "startup/setup.h"
#include "game/random.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long StartedAt = 0;

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class TFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Measured once the event loop is back, with the frame painted
            // and handed to the window system.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%lld\n", Now() - StartedAt);
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    StartedAt = argc > 2 ? std::atoll(argv[2]) : Now();
    const bool game = argc > 1 && std::strcmp(argv[1], "game") == 0;
    TFirstPaint firstPaint;
    if (game) {
        TRandomGenerator random(std::uint32_t(std::time(nullptr)));
        TApplication application(argc, argv);
        // As the program starts.
        SetUpApplication();
        TMainForm form(random);
        form.centralWidget()->installEventFilter(&firstPaint);
        form.show();
        return application.exec();
    }
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kranolit"));
    window.menuBar()->addMenu(QStringLiteral("Gra"))->addAction(QStringLiteral("Nowa gra"));
    window.setCentralWidget(new QWidget);
    window.centralWidget()->setFixedSize(800, 524);
    window.centralWidget()->installEventFilter(&firstPaint);
    window.show();
    return application.exec();
}
