/*
 * Loads the web view plugin on first demand and lays its pages over the window's content.
 * registerAppScheme leaves the scheme in a shared loader state; available() tries the load once,
 * hands the scheme to the plugin and remembers the outcome; create() goes through it before asking
 * for a page. A scheme registered after that first attempt no longer reaches the plugin.
 */
#include "webview.h"

#include "webview_plugin.h"
#include "window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>

namespace webview {
namespace {

const QString PluginName = QStringLiteral("quennet_webview");

struct LoaderState {
    QString scheme;
    bool tried = false;
    Plugin* plugin = nullptr;
    QString error;
};

LoaderState& loader()
{
    static LoaderState state;
    return state;
}

// The plugin lives in "plugins" beside the binary.
QString pluginPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins/") + PluginName);
}

} // namespace

// Keeps the widget on its content rectangle when the window changes size.
class View::Placer : public QObject {
public:
    Placer(QWidget* widget, const QRectF& rect) : m_widget(widget), m_rect(rect)
    {
        if (platform::Window* w = platform::window())
            w->installEventFilter(this);
        place();
    }
    void place()
    {
        platform::Window* w = platform::window();
        if (!w || !m_widget)
            return;
        // The rectangle is kept in scene units and mapped anew each time, so the widget follows
        // the window's current scale.
        m_widget->setGeometry(w->mapFromScene(m_rect).boundingRect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        // The base class returns false, so the window still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_widget;
    QRectF m_rect;
};

void registerAppScheme(const QString& scheme) { loader().scheme = scheme; }

bool available(QString* error)
{
    LoaderState& s = loader();
    if (!s.tried) {
        // Set before the attempt, so a failed load is not repeated and later calls report the
        // stored error.
        s.tried = true;
        // Never unloaded: its pages and the web engine live as long as the app.
        QPluginLoader plugin(pluginPath());
        QObject* instance = plugin.instance();
        // Null both when nothing was loaded and when the loaded object lacks this interface;
        // instance tells the two apart for the error text.
        s.plugin = qobject_cast<Plugin*>(instance);
        if (!s.plugin)
            s.error = instance ? QStringLiteral("the web view plugin is of another version") : plugin.errorString();
        else
            s.plugin->prepare(s.scheme);
    }
    if (!s.plugin && error)
        *error = s.error;
    return s.plugin != nullptr;
}

View::View(std::unique_ptr<PluginPage> page, const QRectF& rect) : m_page(std::move(page))
{
    m_placer = std::make_unique<Placer>(m_page->widget(), rect);
}

View::~View()
{
    // The placer goes first, so it no longer reacts to resizes while the page and its widget are
    // taken down.
    m_placer.reset();
    m_page.reset();
}

void View::load(const QString& url) { m_page->load(QUrl(url)); }

void View::setVisible(bool visible)
{
    if (QWidget* w = m_page->widget()) {
        // Placed again before the change, so the widget appears at the right spot even if the
        // mapping changed without a resize.
        m_placer->place();
        w->setVisible(visible);
    }
}

bool View::isVisible() const
{
    QWidget* w = m_page->widget();
    return w && w->isVisible();
}

std::unique_ptr<View> create(const QRectF& rect, AddressListener listener, QString* error)
{
    if (!available(error))
        return nullptr;
    platform::Window* window = platform::window();
    auto page = loader().plugin->createPage(window, [listener = std::move(listener)](const QUrl& url) {
        // Full encoding keeps percent escapes in the address, so the listener can parse its
        // parameters unambiguously.
        if (listener)
            listener(url.toString(QUrl::FullyEncoded));
    });
    return std::make_unique<View>(std::move(page), rect);
}

} // namespace webview
