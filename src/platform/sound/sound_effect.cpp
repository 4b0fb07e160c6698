// The audio plugin: sounds through QSoundEffect.
#include "audio_plugin.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace {

class Effect : public audio::PluginEffect {
public:
    explicit Effect(const QString& path) { m_effect.setSource(QUrl::fromLocalFile(path)); }
    // Before the file is decoded, QSoundEffect keeps the play for later.
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};

} // namespace

class SoundEffectPlugin : public QObject, public audio::Plugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuennetAudioPlugin_iid)
    Q_INTERFACES(audio::Plugin)

public:
    std::unique_ptr<audio::PluginEffect> createEffect(const QString& path) override
    {
        return std::make_unique<Effect>(path);
    }
};

#include "sound_effect.moc"
