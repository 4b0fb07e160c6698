#pragma once
// The language screen: one radio switch per interface language; a choice is
// stored at once and the title turns to the new language.
#include "scenes.h"
#include "widgets.h"

#include <QPointer>

class LanguagesScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;

private:
    void choose(const QString& code);
    QPointer<display::Text> m_title;
};
