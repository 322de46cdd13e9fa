// The about box.
#include "app/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tintora::app {

// Only the start of the text has to match, so anything after the third number is dropped:
// "1.4.27-beta" gives "1.4 - Revision: 27", while "1.4" gives "?".
QString VersionText(const QString& version) {
    // Being static, the pattern is compiled on the first call and then shared by every later call.
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    QRegularExpressionMatch m = form.match(version);
    if (!m.hasMatch()) return QStringLiteral("?");
    return m.captured(1) + '.' + m.captured(2) + QStringLiteral(" - Revision: ") + m.captured(3);
}

Tabout::Tabout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("über Tintora"));
    // The box stays above the main window, and setModal(false) below lets the user keep working in
    // it while the box is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    ProductName = new QLabel(QStringLiteral("Tintora"), this);
    QFont f = ProductName->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    ProductName->setFont(f);
    ProductName->setAlignment(Qt::AlignCenter);
    Version = new QLabel(QStringLiteral("Version: unbekannnt"), this);
    Version->setAlignment(Qt::AlignCenter);
#ifdef TINTORA_VERSION
    // The version comes from the TINTORA_VERSION macro, which must expand to a string literal; a
    // build without the macro shows "Version: ?".
    Version->setText(QStringLiteral("Version: ") + VersionText(QStringLiteral(TINTORA_VERSION)));
#else
    Version->setText(QStringLiteral("Version: ?"));
#endif
    auto* description = new QLabel(QStringLiteral("Texteditor mit Syntaxhervorhebung"), this);
    description->setAlignment(Qt::AlignCenter);
    WebAddress = new QLabel(
        QStringLiteral("<a href=\"https://kelvaro.example/tintora\">kelvaro.example/tintora</a>"), this);
    // With external links on, a click passes the link to the desktop's handler for web or mail
    // addresses, so no linkActivated handler is needed.
    WebAddress->setOpenExternalLinks(true);
    WebAddress->setAlignment(Qt::AlignCenter);
    MailAddress = new QLabel(
        QStringLiteral("<a href=\"mailto:tintora@kelvaro.example\">tintora@kelvaro.example</a>"), this);
    MailAddress->setOpenExternalLinks(true);
    MailAddress->setAlignment(Qt::AlignCenter);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    // The dialog has no delete-on-close flag, so close only hides it; ShowCentred can show the
    // same instance again.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::close);

    layout->addWidget(ProductName);
    layout->addWidget(Version);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(WebAddress);
    layout->addWidget(MailAddress);
    layout->addSpacing(8);
    layout->addWidget(OKButton, 0, Qt::AlignCenter);
    // The size is fixed to the layout's hint, widened to at least 280 pixels; the height of 0 can
    // never raise the hint's height.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

void Tabout::ShowCentred() {
    if (QWidget* p = parentWidget()) {
        QRect pr = p->frameGeometry();
        // The box is centred on the parent's frame using its own size, which the constructor has
        // already fixed, so the first show is centred correctly too; without a parent the position
        // is left as it is.
        move(pr.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // If the box is already open and the menu item is chosen again, raise and activateWindow bring
    // it to the front.
    raise();
    activateWindow();
}

}  // namespace tintora::app
