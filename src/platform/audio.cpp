#include "audio.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace audio {

Sound::Sound(const QString& path) : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(path));
}

Sound::~Sound() = default;

bool Sound::isLoaded() const { return m_effect != nullptr; }

void Sound::play()
{
    ++m_plays;
    if (m_effect)
        m_effect->play();
}

int Sound::playCount() const { return m_plays; }

} // namespace audio
