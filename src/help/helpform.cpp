#include "help/helpform.h"

#include "platform/resources.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 635;
constexpr int ClientHeight = 524;
constexpr int StripHeight = 49;
const QRect OKGeometry(256, 8, 89, 25);  // within the strip
constexpr int TextPixelSize = 15;

}  // namespace

THelpForm::THelpForm(QWidget* parent)
    : TSideWindow(parent)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Zasady gry"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);

    // The text panel takes whatever the strip leaves; the text area fills
    // it inside the panel's one-pixel bevel.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(1);

    RichEdit1 = new QPlainTextEdit(Panel2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RichEdit1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setTabChangesFocus(true);
    QFont textFont(QStringLiteral("Liberation Sans"));
    textFont.setPixelSize(TextPixelSize);
    textFont.setStyleHint(QFont::SansSerif);
    RichEdit1->setFont(textFont);
    QPalette textPalette = RichEdit1->palette();
    textPalette.setColor(QPalette::Text, textPalette.color(QPalette::WindowText));
    RichEdit1->setPalette(textPalette);
    RichEdit1->setPlainText(RulesText());
    // A screen reader names the text it reads; Qt gives the text no name.
    RichEdit1->setAccessibleName(QStringLiteral("Zasady gry"));

    // The frame's contents rectangle already leaves out the bevel.
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    panel2Layout->addWidget(RichEdit1);

    // The strip keeps its height and the button its place whatever the
    // window's size.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(StripHeight);

    OK = new QPushButton(QStringLiteral("OK"), Panel1);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(OKGeometry);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &THelpForm::OKClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1, 0);
    // The smallest size is settled before the window system's window exists.
    layout->activate();

    resize(ClientWidth, ClientHeight);
}

QString THelpForm::RulesText()
{
    QString text = FormText(QStringLiteral("rules.txt"));
    // The file ends its last line like every other; the text does not.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void THelpForm::OKClick()
{
    close();
}
