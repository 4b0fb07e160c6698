// Renders the settings and language screens' images into resources/Art: the
// eight icons of Art/icons/ from the Lucide SVGs (tools/icons, npm), and the
// segmented-control and radio/checkbox sheets, drawn here.
//   render_widgets <lucide icons dir> <out Art dir>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cstdio>

namespace {

constexpr int IconSize = 128; // pixels; the screens draw them at half a square
const QColor IconColour(239, 215, 182);    // the light square colour, on black
const QColor Light(239, 215, 182);         // unselected segment
const QColor Brown(180, 134, 101);         // selected segment, outlines
const QColor DarkBrown(120, 84, 60);       // outline of a selected segment
constexpr double Outline = 2;
constexpr double Corner = 8;

// Segmented-control sheet: 250 x 40, seven frames (x, width) whose places the
// screens rely on.
constexpr int SegmentSheetWidth = 250, SegmentSheetHeight = 40;
constexpr int SegmentX[6] = {0, 40, 80, 122, 162, 202};
constexpr int SegmentWidth = 40;
constexpr int DividerX = 245, DividerWidth = 4;

// Radio/checkbox sheet: 460 x 100, four 100 x 100 frames 120 apart.
constexpr int RadioSheetWidth = 460, RadioSheetHeight = 100, RadioFrame = 100, RadioStep = 120;

struct Icon {
    const char* name;   // Art/icons/<name>.png
    const char* lucide; // <lucide dir>/<lucide>.svg
};
constexpr Icon Icons[] = {{"person", "user"},    {"speakeron", "volume-2"}, {"speakeroff", "volume-x"},
                          {"star", "star"},      {"share", "share-2"},      {"envelope", "mail"},
                          {"heart", "heart"},    {"cup", "coffee"}};

bool renderIcon(const QString& svgPath, const QString& out)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    // The icons draw in currentColor; give them ours.
    QByteArray svg = file.readAll();
    svg.replace("currentColor", IconColour.name().toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot render %s\n", qPrintable(svgPath));
        return false;
    }
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, IconSize, IconSize));
    painter.end();
    return image.save(out);
}

// One segment: rounded on the left (kind 0), none (1) or on the right (2).
void drawSegment(QPainter& p, int x, int kind, bool selected)
{
    const QRectF box(x + Outline / 2, Outline / 2, SegmentWidth - Outline, SegmentSheetHeight - Outline);
    QPainterPath path;
    if (kind == 1) {
        path.addRect(box);
    } else {
        // A rounded rectangle with its inner side squared off by a plain one.
        path.addRoundedRect(box, Corner, Corner);
        QPainterPath square;
        square.addRect(kind == 0 ? box.adjusted(box.width() / 2, 0, 0, 0) : box.adjusted(0, 0, -box.width() / 2, 0));
        path = path.united(square);
    }
    p.setPen(QPen(selected ? DarkBrown : Brown, Outline));
    p.setBrush(selected ? Brown : Light);
    p.drawPath(path);
}

bool renderSegmentSheet(const QString& out)
{
    QImage image(SegmentSheetWidth, SegmentSheetHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i)
        drawSegment(p, SegmentX[i], i % 3, i >= 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Brown);
    p.drawRect(QRectF(DividerX + 1, Outline, DividerWidth - 2, SegmentSheetHeight - 2 * Outline));
    p.end();
    return image.save(out);
}

bool renderRadioSheet(const QString& out)
{
    QImage image(RadioSheetWidth, RadioSheetHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = 6;
    const QRectF frame(ring, ring, RadioFrame - 2 * ring, RadioFrame - 2 * ring);
    for (int i = 0; i < 4; ++i) {
        const bool on = i % 2 == 1;
        const bool radio = i < 2;
        p.save();
        p.translate(i * RadioStep, 0);
        p.setPen(QPen(Light, ring));
        p.setBrush(Qt::NoBrush);
        if (radio) {
            p.drawEllipse(frame);
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(Brown);
                p.drawEllipse(frame.adjusted(18, 18, -18, -18));
            }
        } else {
            p.setBrush(on ? Brown : Qt::transparent);
            p.drawRoundedRect(frame, 12, 12);
            if (on) {
                p.setPen(QPen(Light, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(28, 52), QPointF(44, 68), QPointF(74, 34)}));
            }
        }
        p.restore();
    }
    p.end();
    return image.save(out);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_widgets <lucide icons dir> <out Art dir>\n");
        return 2;
    }
    const QDir lucide(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("icons")))
        return 1;
    bool ok = true;
    for (const Icon& icon : Icons)
        ok &= renderIcon(lucide.filePath(QLatin1String(icon.lucide) + QStringLiteral(".svg")),
                         out.filePath(QStringLiteral("icons/") + QLatin1String(icon.name) + QStringLiteral(".png")));
    ok &= renderSegmentSheet(out.filePath(QStringLiteral("widget-segmented-control.png")));
    ok &= renderRadioSheet(out.filePath(QStringLiteral("widget-radio-checkbox.png")));
    return ok ? 0 : 1;
}
