#pragma once
// Short sounds, loaded once and played on demand (WAV through QSoundEffect).
#include <QString>
#include <memory>

class QSoundEffect;

namespace audio {

class Sound {
public:
    explicit Sound(const QString& path);
    ~Sound();
    bool isLoaded() const;
    void play();
    int playCount() const; // how often play() was called (tests)

private:
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_path;
    int m_plays = 0;
};

} // namespace audio
