#pragma once
// The seam between the platform and the plugin that plays sounds with
// QtMultimedia. The plugin is loaded the first time a sound plays, so that no
// start of the app pays for the multimedia libraries and the audio server.
#include <QString>
#include <QtPlugin>
#include <memory>

namespace audio {

// One sound file, decoded once.
class PluginEffect {
public:
    virtual ~PluginEffect() = default;
    virtual void play() = 0;
};

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::unique_ptr<PluginEffect> createEffect(const QString& path) = 0;
};

} // namespace audio

#define QuennetAudioPlugin_iid "me.dravik.quennet.AudioPlugin/1"
Q_DECLARE_INTERFACE(audio::Plugin, QuennetAudioPlugin_iid)
