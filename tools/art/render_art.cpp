// Renders the board's images into resources/Art: the piece set (upright and
// upside down) from SVG, the two target markers, the hand and the draw icon
// (draw.svg beside the hand).
//   render_art <piece svg dir> <hand svg> <out dir>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

constexpr int PieceSize = 512;  // pixels; boards draw them far smaller
constexpr int MarkerSize = 128;
constexpr int HandSize = 384;
constexpr int DrawIconSize = 128;

bool renderSvg(const QString& svg, const QString& out, int size, bool upsideDown)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svg));
        return false;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (upsideDown) {
        painter.translate(size, size);
        painter.rotate(180);
    }
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.save(out);
}

bool renderMarker(const QString& out, const QColor& colour)
{
    QImage image(MarkerSize, MarkerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, MarkerSize - 4, MarkerSize - 4));
    painter.end();
    return image.save(out);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_art <piece svg dir> <hand svg> <out dir>\n");
        return 2;
    }
    const QDir pieces(QString::fromLocal8Bit(argv[1]));
    const QString hand = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    bool ok = true;
    for (const char* colour : {"b", "w"}) {
        for (const char* kind : {"p", "r", "n", "b", "q", "k"}) {
            const QString svg = pieces.filePath(QStringLiteral("%1%2.svg").arg(QLatin1String(colour), QLatin1String(kind)));
            const QString name = QLatin1String(colour) + QString(QLatin1String(kind)).toUpper();
            ok &= renderSvg(svg, out.filePath(name + QStringLiteral(".png")), PieceSize, false);
            ok &= renderSvg(svg, out.filePath(QStringLiteral("H") + name + QStringLiteral(".png")), PieceSize, true);
        }
    }
    // Target markers: a dark translucent dot on light squares, a lighter one on dark.
    ok &= renderMarker(out.filePath(QStringLiteral("blackSelect.png")), QColor(70, 90, 50, 170));
    ok &= renderMarker(out.filePath(QStringLiteral("whiteSelect.png")), QColor(40, 50, 20, 170));
    ok &= renderSvg(hand, out.filePath(QStringLiteral("HandHelp.png")), HandSize, false);
    // The draw-offer icon lies beside the hand.
    const QString drawIcon = QFileInfo(hand).dir().filePath(QStringLiteral("draw.svg"));
    ok &= renderSvg(drawIcon, out.filePath(QStringLiteral("draw.png")), DrawIconSize, false);
    return ok ? 0 : 1;
}
