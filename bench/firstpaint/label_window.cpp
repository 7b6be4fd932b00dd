// The floor of the first-paint benchmark: a bare Qt Widgets window, a QLabel and nothing else,
// of the given client size, showing a picture (scaled to fill it) or a bold text.
//   orvane_bench_label_window TITLE WIDTH HEIGHT (--picture FILE | --text TEXT)
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char** argv) {
    if (argc < 6) {
        return 2;
    }
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QString::fromUtf8(argv[1]));
    label.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    if (QByteArray(argv[4]) == "--picture") {
        label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[5])));
        label.setScaledContents(true);
    } else {
        label.setText(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(argv[5])));
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    label.show();
    return app.exec();
}
