#pragma once
// Short sounds, loaded once and played on demand (WAV through QSoundEffect in
// the audio plugin, which the first play loads).
#include <QString>
#include <memory>

namespace audio {

class PluginEffect;

class Sound {
public:
    explicit Sound(const QString& path);
    ~Sound();
    bool isLoaded() const; // the file is there to play
    void play();
    int playCount() const; // how often play() was called (tests)

private:
    std::unique_ptr<PluginEffect> m_effect;
    QString m_path;
    bool m_exists = false;
    int m_plays = 0;
};

} // namespace audio
