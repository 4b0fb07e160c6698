#pragma once
// The seam between the platform and the plugin that serves the in-app web
// view with QtWebEngine. The plugin is loaded the first time a view is needed,
// so that no start of the app pays for QtWebEngine.
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

namespace webview {

// One page of the plugin in a widget of its own.
class PluginPage {
public:
    virtual ~PluginPage() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
};

// Gets every main-frame address before it is loaded, redirects included.
using PageListener = std::function<void(const QUrl& url)>;

class Plugin {
public:
    virtual ~Plugin() = default;
    // Called once, right after loading and before any page exists: registers
    // the app's scheme (the web engine takes schemes only before its first
    // page) and sets up the engine's processes.
    virtual void prepare(const QString& appScheme) = 0;
    // A hidden page under parent in a private profile whose cookies are
    // deleted. Addresses of the app's scheme are reported, never loaded.
    // Deleting the page is safe from within its own listener.
    virtual std::unique_ptr<PluginPage> createPage(QWidget* parent, PageListener listener) = 0;
};

} // namespace webview

#define QuennetWebViewPlugin_iid "me.dravik.quennet.WebViewPlugin/1"
Q_DECLARE_INTERFACE(webview::Plugin, QuennetWebViewPlugin_iid)
