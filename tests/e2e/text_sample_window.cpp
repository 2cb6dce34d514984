// SPDX-License-Identifier: GPL-3.0-or-later
// A text as the toolkit draws it, for the desktop tests to compare with a
// window of the clock that should show the same:
//
//   text_sample_window TEXT
//
// shows a window of class "TextSample" in which TEXT is drawn once, as
// written (no markup, no mnemonic marks), in the font, colours and place a
// label gets, on the same X server and so with the same fonts and
// resolution as the clock. It runs until it is killed.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

// Room around the text, so that its ink stands clear of the window's edges.
constexpr int margin = 20;

class TextSample final : public QWidget {
public:
    explicit TextSample(const QString& text) : text_(text) {
        setWindowTitle("Text sample");
        // A label's font and colours: the ones the toolkit resolves for the
        // class, here as in the clock.
        setFont(QApplication::font("QLabel"));
        setPalette(QApplication::palette("QLabel"));
        const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text_);
        setFixedSize(textSize.width() + 2 * margin, textSize.height() + 2 * margin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::AlignTop, text_);
    }

private:
    QString text_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_sample_window TEXT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setApplicationName("TextSample");
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    TextSample window(QString::fromUtf8(argv[1]));
    window.show();
    return application.exec();
}
