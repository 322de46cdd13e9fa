// A panel of the status bar: sized to its text, or shortened with an ellipsis when space is short.
#pragma once

#include <QFrame>
#include <QString>

namespace tintora::app {

class TStatusPanel final : public QFrame {
    Q_OBJECT
public:
    // A panel that shrinks shows its text shortened with "…" in the space it gets; one that does
    // not is always wide enough for its whole text, and never narrower than the base width.
    TStatusPanel(int baseWidth, bool shrinks, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What the panel shows at its present width.
    QString DisplayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int TextRoom() const;
    int Chrome() const;

    QString text_;
    int baseWidth_;
    bool shrinks_;
};

}  // namespace tintora::app
