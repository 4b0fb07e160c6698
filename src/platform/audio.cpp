#include "audio.h"

#include "audio_plugin.h"
#include "console.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace audio {
namespace {

// The plugin lives in "plugins" beside the binary; loaded once, never
// unloaded. Null when it cannot be loaded (said once on the console).
Plugin* plugin()
{
    static Plugin* const loaded = [] {
        QPluginLoader loader(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins/quennet_audio")));
        QObject* instance = loader.instance();
        auto* p = qobject_cast<Plugin*>(instance);
        if (!p)
            console(QStringLiteral("No sound: ")
                    + (instance ? QStringLiteral("the audio plugin is of another version") : loader.errorString()));
        return p;
    }();
    return loaded;
}

} // namespace

Sound::Sound(const QString& path) : m_path(path), m_exists(QFileInfo::exists(path)) {}

Sound::~Sound() = default;

bool Sound::isLoaded() const { return m_exists; }

void Sound::play()
{
    ++m_plays;
    if (!m_exists)
        return;
    if (!m_effect) {
        Plugin* p = plugin();
        if (!p)
            return;
        m_effect = p->createEffect(m_path);
    }
    m_effect->play();
}

int Sound::playCount() const { return m_plays; }

} // namespace audio
