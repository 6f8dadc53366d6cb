#include "about/aboutbox.h"

#include "buildsettings.h"

#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int ClientWidth = 217;
constexpr int ClientHeight = 189;
constexpr int IconSize = 32;
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
// Right edge of the wide labels within the panel.
constexpr int LabelRight = 191;

// A panel filled with its background role's colour (the box gives it the
// palette's Base colour, the one behind the text of an entry field), framed
// by a lowered bevel with a raised one inside it.
class TBevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

// The program icon, drawn from the pixel sizes of the resources, or the
// vector drawing when none fits, at the screen's full resolution.
class TIconImage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal scale = devicePixelRatioF();
        if (Picture.isNull() || PictureScale != scale) {
            Picture = IconPixmap(std::min(width(), height()), scale);
            PictureScale = scale;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, Picture);
    }

private:
    static QPixmap IconPixmap(int size, qreal scale)
    {
        const int pixels = qRound(size * scale);
        QPixmap pixmap(QStringLiteral(":/icons/kranolit-%1.png").arg(pixels));
        if (pixmap.isNull())
            pixmap = QIcon(QStringLiteral(":/icons/kranolit.svg")).pixmap(QSize(size, size), scale);
        if (pixmap.isNull()) {
            QIcon icon;
            for (int drawn : IconSizes)
                icon.addFile(QStringLiteral(":/icons/kranolit-%1.png").arg(drawn), QSize(drawn, drawn));
            pixmap = icon.pixmap(QSize(size, size), scale);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QPixmap Picture;
    qreal PictureScale = 0;
};

// A label drawn as a web link that reports a click of the left button.
// Its text breaks anywhere, since an address has no spaces to break at.
class TLinkLabel : public QLabel {
public:
    static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

    using QLabel::QLabel;

    std::function<void()> OnClick;

    // The room the text takes when it may be at most `width` wide.
    QSize TextSize(int width) const
    {
        return fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), TextFlags, text()).size();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), TextFlags, text());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        Pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        Pressed = false;
        event->accept();
        if (click && OnClick)
            OnClick();
    }

private:
    bool Pressed = false;
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : TSideWindow(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("O programie"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setBackgroundRole(QPalette::Button);
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new TBevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 201, 137);
    Panel1->setBackgroundRole(QPalette::Base);

    ProgramIcon = new TIconImage(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(24, 16, IconSize, IconSize);

    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("Kranolit"));
    ProductName->move(88, 16);
    ProductName->adjustSize();

    Version = MakeLabel(Panel1, "Version", QString::fromUtf8(BuildSettings::ProgramVersion));
    Version->move(88, 40);
    Version->adjustSize();

    // The copyright line keeps its width and wraps if it is longer.
    Copyright = MakeLabel(Panel1, "Copyright", QString::fromUtf8(BuildSettings::Copyright));
    Copyright->setWordWrap(true);
    Copyright->setGeometry(8, 80, LabelRight - 8, 13);
    Copyright->resize(Copyright->width(), std::max(13, Copyright->heightForWidth(Copyright->width())));

    // The address grows to show all of itself: wider up to the copyright
    // line's right edge, then onto further lines.  It moves down when the
    // copyright line took a second line.
    auto* link = new TLinkLabel(Panel1);
    Comments = link;
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setTextFormat(Qt::PlainText);
    Comments->setWordWrap(true);
    Comments->setText(QString::fromUtf8(BuildSettings::Homepage));
    QFont linkFont = Comments->font();
    linkFont.setUnderline(true);
    Comments->setFont(linkFont);
    QPalette linkPalette = Comments->palette();
    linkPalette.setColor(QPalette::Link, QColor(0, 0, 255));
    Comments->setPalette(linkPalette);
    Comments->setForegroundRole(QPalette::Link);
    Comments->setCursor(Qt::PointingHandCursor);
    const QSize linkText = link->TextSize(LabelRight - 8);
    const int linkTop = std::max(104, Copyright->geometry().bottom() + 3);
    Comments->setGeometry(8, linkTop, std::max(94, linkText.width()), std::max(13, linkText.height()));
    link->OnClick = [this] { CommentsClick(); };

    // As a screen reader is to read them: the program with its version,
    // and the address by its host and path (the scheme it would spell out).
    ProductName->setAccessibleName(QStringLiteral("Gra Kranolit, wersja ") + Version->text());
    const QUrl address(Comments->text());
    Comments->setAccessibleName(QStringLiteral("Strona gry ") + address.host() +
                                (address.path() == QStringLiteral("/") ? QString() : address.path()));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(71, 156, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

std::function<bool(const QUrl&)>& TAboutBox::UrlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void TAboutBox::CommentsClick()
{
    // Always the configured address, whatever the label shows.  A browser
    // that fails to start is not worth a message.
    const QUrl address(QString::fromUtf8(BuildSettings::Homepage));
    if (UrlOpener())
        UrlOpener()(address);
}
