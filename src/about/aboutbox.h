// The About box: the program's icon, name and version, the copyright line
// and the maker's web address, which opens in the browser when clicked.
#pragma once

#include "platform/sidewindow.h"

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

class TAboutBox : public TSideWindow {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // How the address is opened; tests replace it.  Default:
    // QDesktopServices::openUrl.  A failure is not reported.
    static std::function<bool(const QUrl&)>& UrlOpener();

private slots:
    void CommentsClick();

private:
    QWidget* Panel1 = nullptr;
    QWidget* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
};
