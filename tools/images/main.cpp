// tablion-images: draws the program's pictures and icons into the source tree.
//   cmake --build build --target images
// runs it as
//   QT_QPA_PLATFORM=offscreen build/tools/images/tablion-images SOURCE_DIR
// and writes, under SOURCE_DIR:
//   src/windows/images/splash.jpg, splash@2x.jpg   the splash picture, 436 × 270
//   src/windows/images/about.jpg, about@2x.jpg     the about picture, 400 × 204
//   src/windows/images/tablion.svg, tablion.png    the icon, scalable and 256 × 256
//   dist/icons/NxN.png                             the icon in the other hicolor sizes
// The outputs are committed; run this again after changing a drawing, then look at every file.
#include "artwork.h"
#include "icon.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

namespace {

bool save(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (qstrcmp(format, "jpg") == 0) {
        writer.setQuality(94);
        writer.setOptimizedWrite(true);
    } else {
        writer.setQuality(0); // for PNG: the strongest compression, still lossless
    }
    if (writer.write(image)) return true;
    QTextStream(stderr) << path << ": " << writer.errorString() << '\n';
    return false;
}

bool saveText(const QString& text, const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 &&
        file.flush())
        return true;
    QTextStream(stderr) << path << ": " << file.errorString() << '\n';
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: tablion-images SOURCE_DIR\n";
        return 2;
    }
    art::loadFonts();

    const QDir root(args[1]);
    const QString images = root.filePath(QStringLiteral("src/windows/images"));
    const QString icons = root.filePath(QStringLiteral("dist/icons"));
    if (!QDir().mkpath(images) || !QDir().mkpath(icons)) {
        QTextStream(stderr) << "cannot create the output folders under " << args[1] << '\n';
        return 1;
    }

    bool ok = true;
    ok &= save(pictures::splash(1), images + "/splash.jpg", "jpg");
    ok &= save(pictures::splash(2), images + "/splash@2x.jpg", "jpg");
    ok &= save(pictures::about(1), images + "/about.jpg", "jpg");
    ok &= save(pictures::about(2), images + "/about@2x.jpg", "jpg");
    ok &= saveText(icon::svg(), images + "/tablion.svg");
    ok &= save(icon::png(256), images + "/tablion.png", "png");
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        ok &= save(icon::png(size), QStringLiteral("%1/%2x%2.png").arg(icons).arg(size), "png");
    return ok ? 0 : 1;
}
