// The about box: product name, version of the build, web and mail address.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tintora::app {

// "major.minor - Revision: patch" from a version "major.minor.patch"; "?" when the text has
// not three numeric parts.
QString VersionText(const QString& version);

class Tabout : public QDialog {
    Q_OBJECT
public:
    explicit Tabout(QWidget* parent = nullptr);
    // Shows the box modeless, centred on its parent.
    void ShowCentred();

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* WebAddress = nullptr;
    QLabel* MailAddress = nullptr;
    QPushButton* OKButton = nullptr;
};

}  // namespace tintora::app
