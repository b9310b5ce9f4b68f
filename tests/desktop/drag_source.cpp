// A drag source for desktop tests, standing in for a file manager: a small
// window that, when the mouse button goes down on it, starts a drag carrying
// exactly the given text/uri-list bytes, and ends a while after the drop.
//
//   drag_source URI-LIST-FILE
//
// Prints "dropped" when the target took the drop, "refused" otherwise.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    explicit Source(QByteArray uriList) : m_uriList(std::move(uriList))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(160, 80);
        move(20, 20);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), m_uriList);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
        // The drop only says where; the target fetches the data from us
        // afterwards, so we stay a while before ending by ourselves.
        QTimer::singleShot(15000, qApp, &QApplication::quit);
    }

private:
    QByteArray m_uriList;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drag_source URI-LIST-FILE\n");
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "drag_source: cannot read %s\n", argv[1]);
        return 1;
    }
    Source source(file.readAll());
    source.show();
    return QApplication::exec();
}
