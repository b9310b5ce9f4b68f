// embedpictures OUT.cpp OUT.h DESIGN.xpm ICON.png...
//
// Writes the program's design and its icon sizes as ARGB32-premultiplied
// pixel arrays (the format a pixmap with alpha holds), so that the program
// shows them without reading an image at run time: a first image read makes
// Qt load every image format plugin, and decoding the PNGs costs as much
// again. The icons keep the order given.
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

QImage readPremultiplied(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "embedpictures: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(reader.errorString()));
        std::exit(1);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void writePixels(QTextStream& out, const QString& name, const QImage& image)
{
    out << "const std::uint32_t " << name << "[] = {";
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out << (column++ % 8 == 0 ? "\n    " : " ");
            out << "0x" << QString::number(row[x], 16).rightJustified(8, u'0') << ',';
        }
    }
    out << "\n};\n\n";
}

void save(QSaveFile& file, const QString& text)
{
    file.write(text.toUtf8());
    if (!file.commit()) {
        std::fprintf(stderr, "embedpictures: cannot write %s: %s\n", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: embedpictures OUT.cpp OUT.h DESIGN.xpm ICON.png...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString header = QString::fromLocal8Bit(argv[2]);
    const QImage design = readPremultiplied(QString::fromLocal8Bit(argv[3]));
    QList<QImage> icons;
    for (int i = 4; i < argc; ++i)
        icons.append(readPremultiplied(QString::fromLocal8Bit(argv[i])));

    QString declarations;
    QTextStream h(&declarations);
    h << "#pragma once\n"
         "// Written by embedpictures at build time; do not edit.\n"
         "#include <cstdint>\n\n"
         "namespace platform::pictures {\n\n"
         "// Pixels in QImage::Format_ARGB32_Premultiplied, row after row.\n"
         "struct Picture {\n"
         "    int width;\n"
         "    int height;\n"
         "    const std::uint32_t* pixels;\n"
         "};\n\n"
         "extern const Picture design;\n"
         "constexpr int iconCount = " << icons.size() << ";\n"
         "extern const Picture icons[iconCount];\n\n"
         "} // namespace platform::pictures\n";
    h.flush();

    QString definitions;
    QTextStream c(&definitions);
    c << "// Written by embedpictures at build time; do not edit.\n"
         "#include \"" << QFileInfo(header).fileName() << "\"\n\n"
         "namespace platform::pictures {\nnamespace {\n\n";
    writePixels(c, QStringLiteral("kDesign"), design);
    for (int i = 0; i < icons.size(); ++i)
        writePixels(c, QStringLiteral("kIcon%1").arg(i), icons[i]);
    c << "} // namespace\n\n";
    c << "const Picture design = {" << design.width() << ", " << design.height() << ", kDesign};\n\n";
    c << "const Picture icons[iconCount] = {\n";
    for (int i = 0; i < icons.size(); ++i)
        c << "    {" << icons[i].width() << ", " << icons[i].height() << ", kIcon" << i << "},\n";
    c << "};\n\n} // namespace platform::pictures\n";
    c.flush();

    QSaveFile headerFile(header);
    QSaveFile sourceFile(source);
    if (!headerFile.open(QIODevice::WriteOnly) || !sourceFile.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "embedpictures: cannot write %s or %s\n", qPrintable(header), qPrintable(source));
        return 1;
    }
    save(headerFile, declarations);
    save(sourceFile, definitions);
    return 0;
}
