// A file manager's part in the drop tests: a small window that starts a real drag of the files
// named on its command line when pressed, and says how the drag ended ("taken" or "refused").
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    QList<QUrl> urls;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        drag->setMimeData(mime);
        const Qt::DropAction a = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("%s\n", a == Qt::IgnoreAction ? "refused" : "taken");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Source s;
    for (int i = 1; i < argc; ++i)
        s.urls << QUrl::fromEncoded("file://" + QByteArray(argv[i]).toPercentEncoding("/"));
    s.setWindowTitle(QStringLiteral("drag source"));
    s.setFixedSize(160, 120);
    QPalette p = s.palette();
    p.setColor(QPalette::Window, Qt::magenta);
    s.setPalette(p);
    s.setAutoFillBackground(true);
    s.show();
    return app.exec();
}
