// Starts either the game's main window or a bare Qt main window with a menu
// and exits as soon as its first frame has been painted.  The benchmarks
// time whole runs of it, so both include the start of a process.
#include "main/mainform.h"
#include "main/widgets.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cstring>
#include <ctime>

namespace {

class TFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const bool game = argc > 1 && std::strcmp(argv[1], "game") == 0;
    TFirstPaint firstPaint;
    if (game) {
        Randomize(std::uint32_t(std::time(nullptr)));
        TApplication application(argc, argv);
        SetApplicationTitle(QStringLiteral("Kranolit"));
        TMainForm form;
        form.Client->installEventFilter(&firstPaint);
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
