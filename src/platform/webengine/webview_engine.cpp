// The web view plugin: QtWebEngine behind the platform's webview seam.
#include "webview_plugin.h"

#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

namespace {

QString& appScheme()
{
    static QString scheme;
    return scheme;
}

// The app's own addresses are the view's way of handing a result back; they
// are never served, whatever reaches them.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

class ReportingPage : public QWebEnginePage {
public:
    ReportingPage(QWebEngineProfile* profile, QObject* parent, webview::PageListener listener)
        : QWebEnginePage(profile, parent), m_listener(std::move(listener))
    {
    }
    void forget() { m_listener = {}; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        const bool own = !appScheme().isEmpty() && url.scheme().compare(appScheme(), Qt::CaseInsensitive) == 0;
        if (isMainFrame && m_listener) {
            auto listener = m_listener; // the listener may delete this page
            listener(url);
        }
        return !own;
    }
    // The page's own console is not the app's: it may print anything,
    // addresses with codes among it.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    webview::PageListener m_listener;
};

class EnginePage : public webview::PluginPage {
public:
    EnginePage(QWidget* parent, webview::PageListener listener)
    {
        // A profile without a storage name keeps nothing on disk: no
        // earlier user's session reaches this sign-in.
        m_profile = new QWebEngineProfile();
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        if (!appScheme().isEmpty())
            m_profile->installUrlSchemeHandler(appScheme().toLatin1(), new RefusingSchemeHandler(m_profile));
        m_profile->cookieStore()->deleteAllCookies();
        m_view = new QWebEngineView(parent);
        m_page = new ReportingPage(m_profile, m_view, std::move(listener));
        m_view->setPage(m_page);
        m_view->hide();
    }
    ~EnginePage() override
    {
        // Deleted later: this may run inside the page's own navigation call.
        // The profile must outlive its page.
        if (m_page)
            m_page->forget();
        if (!m_view) {
            delete m_profile;
            return;
        }
        m_view->hide();
        QWebEngineProfile* profile = m_profile;
        QObject::connect(m_view, &QObject::destroyed, profile, [profile] { profile->deleteLater(); });
        m_view->deleteLater();
    }
    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override
    {
        if (m_view)
            m_view->load(url);
    }

private:
    QWebEngineProfile* m_profile = nullptr;
    QPointer<QWebEngineView> m_view;
    QPointer<ReportingPage> m_page;
};

} // namespace

class WebEnginePlugin : public QObject, public webview::Plugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuennetWebViewPlugin_iid)
    Q_INTERFACES(webview::Plugin)

public:
    void prepare(const QString& scheme) override
    {
        // Chromium's sandbox cannot run as root (as in CI); everywhere else it stays on.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        appScheme() = scheme;
        if (scheme.isEmpty())
            return;
        // No flags: a web page may navigate to the scheme (the redirect does).
        QWebEngineUrlScheme own(scheme.toLatin1());
        own.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        QWebEngineUrlScheme::registerScheme(own);
    }

    std::unique_ptr<webview::PluginPage> createPage(QWidget* parent, webview::PageListener listener) override
    {
        return std::make_unique<EnginePage>(parent, std::move(listener));
    }
};

#include "webview_engine.moc"
