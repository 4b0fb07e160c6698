#pragma once
// The in-app web view, laid over a rectangle of the content area. It is
// served by a plugin that is loaded the first time a view is asked for, never
// at start-up.
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

namespace webview {

class PluginPage;

// Records the scheme of the app's own addresses (e.g. a redirect URI). Call
// once before the application object exists; the plugin registers it with the
// web engine when it loads, before its first page.
void registerAppScheme(const QString& scheme);

// Loads the plugin if that has not been tried yet. False when it or the web
// engine is missing; error then says why. Later calls give the same answer.
bool available(QString* error = nullptr);

// Called, on the event thread, with every main-frame address that the view
// is about to load, redirects included. Addresses of the app's scheme are
// reported and never loaded. The view may be deleted from inside the call.
using AddressListener = std::function<void(const QString& url)>;

class View {
public:
    View(std::unique_ptr<PluginPage> page, const QRectF& rect);
    ~View(); // the view leaves the window at once
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    void load(const QString& url);
    void setVisible(bool visible);
    bool isVisible() const;

private:
    class Placer;
    std::unique_ptr<PluginPage> m_page;
    std::unique_ptr<Placer> m_placer;
};

// A hidden view over rect (content units) in a private profile whose cookies
// are deleted; no script bridge, the page's console stays silent. Null when
// the plugin is not available (error says why).
std::unique_ptr<View> create(const QRectF& rect, AddressListener listener, QString* error = nullptr);

} // namespace webview
