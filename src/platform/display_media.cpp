// Images (files and sheet frames) and texts with their fonts.
#include "display.h"

#include "console.h"
#include "storage.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>
#include <memory>

namespace display {
namespace {

// Images and texts take their box size when their content is set, and draw into localBox() when
// painted. Loaded pictures and font families sit in static tables that last for the whole run,
// keyed by the name the caller gave, so objects that use the same file share one load. An Image
// holds just a path, a sheet and a frame number, and looks its picture up again at each paint. A
// Text measures itself in relayout() with the font that paintShape() later draws with, so both
// steps must use the same name, size and wrap width.
struct Picture {
    QPixmap pixmap;
    std::shared_ptr<QSvgRenderer> svg;
    QSizeF size;
    bool ok() const { return !pixmap.isNull() || (svg && svg->isValid()); }
};

// Pictures are loaded once per path; a failed load is remembered too, so the
// console line about it appears once.
const Picture& picture(const QString& path)
{
    // The returned reference points into this table. Inserting another picture can move the
    // entries, so callers use the reference before they look up a different path.
    static QHash<QString, Picture> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return *it;
    Picture pic;
    const QString file = storage::pathFor(path, storage::Base::Resources);
    // The ending alone picks the loader, in upper or lower case: "a.SVG" goes to the SVG renderer,
    // and everything else is loaded as a pixmap.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        pic.svg = std::make_shared<QSvgRenderer>(file);
        if (pic.svg->isValid())
            pic.size = pic.svg->defaultSize();
    } else {
        pic.pixmap.load(file);
        pic.size = pic.pixmap.size();
    }
    if (!pic.ok())
        console(QStringLiteral("WARNING: cannot load image ") + path);
    return *cache.insert(path, pic);
}

} // namespace

std::optional<ImageSheet> imageSheetOfFrames(const QString& path, const QVector<QRect>& frames)
{
    const QSize size = QImageReader(storage::pathFor(path, storage::Base::Resources)).size();
    if (!size.isValid() || frames.isEmpty())
        return std::nullopt;
    const QRect whole(QPoint(0, 0), size);
    // One frame that is empty or reaches outside the image rejects the whole sheet. In a 64 x 32
    // image a frame at (0, 0) of 64 x 32 passes, but the same frame at (1, 0) does not.
    for (const QRect& frame : frames)
        if (frame.isEmpty() || !whole.contains(frame))
            return std::nullopt;
    return ImageSheet{path, frames};
}

std::optional<ImageSheet> imageSheetOfRow(const QString& path, int count)
{
    const QSize size = QImageReader(storage::pathFor(path, storage::Base::Resources)).size();
    // An image narrower than count would give frames of width 0, so it is refused here.
    if (!size.isValid() || count < 1 || size.width() < count)
        return std::nullopt;
    // Whole pixels only; the remainder is left unused at the right edge. A width of 100 with 3
    // frames gives w = 33 and frames at 0, 33 and 66, so the last column belongs to no frame.
    const int w = size.width() / count;
    QVector<QRect> frames;
    for (int i = 0; i < count; ++i)
        frames.append(QRect(i * w, 0, w, size.height()));
    return ImageSheet{path, frames};
}

bool Image::load(const QString& resourcePath)
{
    m_path = resourcePath;
    // Frame 0 with an empty sheet means the whole picture is drawn. After this call setFrame()
    // fails until a sheet is loaded again.
    m_sheet = {};
    m_frame = 0;
    const Picture& pic = picture(resourcePath);
    setSize(pic.size.width(), pic.size.height());
    return pic.ok();
}

bool Image::loadFrame(const ImageSheet& sheet, int frame)
{
    m_sheet = sheet;
    m_path = sheet.path;
    // Loads the picture now, so a warning about a bad file appears even when the frame number is
    // then refused.
    picture(sheet.path);
    return setFrame(frame);
}

bool Image::setFrame(int frame)
{
    if (frame < 1 || frame > m_sheet.frames.size())
        return false;
    // Frame 0 means none was shown yet. Only then, and only if no width was set, does the box take
    // the frame's size. Later frames keep the box and are scaled into it: after a first frame of
    // 40 x 20, one of 60 x 20 is drawn at 40 x 20.
    const bool first = m_frame == 0;
    m_frame = frame;
    if (first && m_width <= 0)
        setSize(m_sheet.frames[frame - 1].width(), m_sheet.frames[frame - 1].height());
    update();
    return picture(m_path).ok();
}

bool Image::isLoaded() const { return !m_path.isEmpty() && picture(m_path).ok(); }

void Image::paintShape(QPainter* painter)
{
    if (m_path.isEmpty())
        return;
    const Picture& pic = picture(m_path);
    if (!pic.ok())
        return;
    const QRectF target = localBox();
    const QRectF source = m_frame > 0 ? QRectF(m_sheet.frames[m_frame - 1])
                                      : QRectF(QPointF(0, 0), pic.size);
    // Also guards the divisions by the source size in the SVG branch.
    if (source.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (pic.pixmap.isNull()) {
        // Draw the whole vector image scaled so the frame lands on the target.
        const double sx = target.width() / source.width();
        const double sy = target.height() / source.height();
        // The whole drawing is rendered, so without the clip the neighbouring frames would show
        // beside this one.
        painter->setClipRect(target);
        // With a 100 x 40 SVG, the frame (50, 0, 50, 40) and a target of (-50, -40, 100, 80), both
        // scales are 2. The drawing starts at x = -50 - 50 * 2 = -150 and is 200 wide, so its
        // right half covers -50 to 50, which is the target.
        pic.svg->render(painter, QRectF(target.x() - source.x() * sx, target.y() - source.y() * sy,
                                        pic.size.width() * sx, pic.size.height() * sy));
        return;
    }
    painter->drawPixmap(target, pic.pixmap, source);
}

QFont fontFor(const QString& fontName, double size)
{
    static QHash<QString, QString> families;
    QFont font;
    if (fontName == QLatin1String(SystemFontBold))
        font.setBold(true);
    else if (!fontName.isEmpty() && fontName != QLatin1String(SystemFont)) {
        auto it = families.find(fontName);
        if (it == families.end()) {
            QString family;
            // The name is tried as given, then with each ending; the first file that Qt accepts
            // wins.
            for (const QString& ext : {QString(), QStringLiteral(".ttf"), QStringLiteral(".otf")}) {
                const QString file = storage::pathFor(fontName + ext, storage::Base::Resources);
                const int id = storage::exists(file) ? QFontDatabase::addApplicationFont(file) : -1;
                if (id >= 0) {
                    family = QFontDatabase::applicationFontFamilies(id).value(0);
                    break;
                }
            }
            if (family.isEmpty())
                console(QStringLiteral("WARNING: cannot load font ") + fontName);
            // A failure is stored as an empty family, so the files are not tried again and the
            // warning comes once. Such a name falls back to the default font below.
            it = families.insert(fontName, family);
        }
        if (!it->isEmpty())
            font.setFamily(*it);
    }
    // Qt needs a pixel size above 0, so a size of 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

namespace {
int alignFlags(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Center: break;
    }
    return Qt::AlignHCenter;
}
} // namespace

void Text::setText(const QString& text)
{
    m_text = text;
    relayout();
}

void Text::setFont(const QString& font, double size)
{
    m_fontName = font;
    m_fontSize = size;
    relayout();
}

void Text::setFontSize(double size)
{
    m_fontSize = size;
    relayout();
}

void Text::setAlign(Align align)
{
    // Alignment moves lines inside the box but does not change its size, so a repaint is enough.
    m_align = align;
    update();
}

void Text::setWrapWidth(double w)
{
    m_wrapWidth = w;
    relayout();
}

void Text::setEmboss(bool on)
{
    m_emboss = on;
    update();
}

void Text::relayout()
{
    const QFontMetricsF metrics(fontFor(m_fontName, m_fontSize));
    if (m_wrapWidth > 0) {
        // Only the height is taken from this measurement. The box keeps the full wrap width so
        // that lines can align inside it, and empty text still gets the height of one line.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, m_wrapWidth, 1e6),
                                                Qt::TextWordWrap | alignFlags(m_align), m_text);
        setSize(m_wrapWidth, qMax(box.height(), metrics.height()));
        return;
    }
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    double widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The first line counts its full height and each further one the line spacing: 3 lines with
    // height 20 and spacing 24 give 20 + 2 * 24 = 68. Empty text splits into one empty line, so it
    // is 0 wide and one line high.
    setSize(widest, metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
}

void Text::paintShape(QPainter* painter)
{
    if (m_text.isEmpty())
        return;
    painter->setFont(fontFor(m_fontName, m_fontSize));
    // Without the wrap flag, lines still break at "\n", which matches the split in relayout().
    const int flags = alignFlags(m_align) | Qt::AlignTop | (m_wrapWidth > 0 ? Qt::TextWordWrap : 0);
    // The light copy goes first so that the text itself covers it.
    if (m_emboss) {
        painter->setPen(QColor::fromRgbF(1, 1, 1, 0.25f));
        painter->drawText(localBox().translated(1, 1), flags, m_text);
    }
    painter->setPen(QColor::fromRgbF(float(qBound(0.0, m_fill.r, 1.0)), float(qBound(0.0, m_fill.g, 1.0)),
                                     float(qBound(0.0, m_fill.b, 1.0)), float(qBound(0.0, m_fill.a, 1.0))));
    painter->drawText(localBox(), flags, m_text);
}

} // namespace display
